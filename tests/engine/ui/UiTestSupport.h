#pragma once
// Shared set-up for UI tests: a headless engine with the UI system on a screen of a chosen
// size, widget builders, and scripted mouse and touch input applied at the next frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace sl::test {

class UiFixture : public ::testing::Test {
protected:
    explicit UiFixture(int width = 800, int height = 480) {
        EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.headless = true;
        engine = std::make_unique<Engine>(o);
        engine->device().setScreen(width, height, 160);
        engine->input().setScreenSize(width, height);
        ui = &engine->addSystem(std::make_unique<UiSystem>(*engine));
        engine->pollInput = [this](float) {
            auto actions = std::move(pending);
            pending.clear();
            for (auto& a : actions) a(engine->input());
        };
    }

    void setScreen(int width, int height) {
        engine->device().setScreen(width, height, 160);
        engine->input().setScreenSize(width, height);
    }

    /// Runs frames; input queued with `at` is fed at the start of the first.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine->frame(0.02f, now);
            now += 0.02;
        }
    }
    /// Queues an input change for the next frame.
    void at(std::function<void(Input&)> action) { pending.push_back(std::move(action)); }

    // Mouse and touch gestures, one frame per step.
    void mouseDown(Vec2 p) {
        at([p](Input& in) { in.setMousePosition(p); in.setMouseButton(0, true); });
        frame();
    }
    void mouseMove(Vec2 p) {
        at([p](Input& in) { in.setMousePosition(p); });
        frame();
    }
    void mouseUp(Vec2 p) {
        at([p](Input& in) { in.setMousePosition(p); in.setMouseButton(0, false); });
        frame();
    }
    void tapMouse(Vec2 p) {
        mouseDown(p);
        mouseUp(p);
    }
    void touch(int id, TouchPhase phase, Vec2 p) {
        at([=](Input& in) { in.feedTouch(id, phase, p); });
        frame();
    }

    GameObject& canvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject& go = engine->scene().createObject(name);
        go.addComponent<RectTransform>();
        go.addComponent<Canvas>().sortOrder = sortOrder;
        return go;
    }
    /// A widget with a rect transform under `parent`.
    GameObject& widget(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 pivot, Vec2 sizeDelta, Vec2 position = {0, 0}) {
        GameObject& go = engine->scene().createObject(name, &parent.transform());
        auto& rt = go.addComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = sizeDelta;
        rt.anchoredPosition = position;
        return go;
    }
    /// A centred widget with an image (so the pointer hits it).
    GameObject& box(GameObject& parent, const std::string& name, Vec2 size, Vec2 position = {0, 0}) {
        GameObject& go = widget(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
        go.addComponent<UiImage>();
        return go;
    }
    Rect rectOf(GameObject& go) {
        ui->updateLayout();
        return go.getComponent<RectTransform>()->screenRect();
    }

    std::unique_ptr<Engine> engine;
    UiSystem* ui = nullptr;
    std::vector<std::function<void(Input&)>> pending;
    double now = 0;
};

inline void expectRect(const Rect& actual, const Rect& expected, float tolerance = 0.05f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace sl::test
