#pragma once
// A painter on the game's own canvas prefab in front of a small car body: a 4 x 2 panel whose
// mesh collider maps its left half to u 0.5..1 and its right half to u 0..0.5, so a seam runs
// down the middle. Touches are aimed at body points and fed through the input each frame.
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/garage/TexturePainter.h"
#include "tests/engine/render/TestGraphicsApi.h"
#include "tests/game/GameTest.h"

class TexturePainterTest : public GameTest {
protected:
    static constexpr int kCarLayer = 10;  // the cars' paint surfaces

    /// Builds the scene; with `gl` the canvas is drawn by an offscreen renderer. False when GL
    /// was asked for and none could be made.
    bool start(bool gl) {
        launch();
        engine->resources().setContentRoot(STUNTLINE_SOURCE_DIR "/content");
        sl::Renderer::registerLoaders(engine->resources());
        engine->addSystem(std::make_unique<sl::PhysicsWorld>(*engine));
        if (gl) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            sl::RendererOptions ro;
            ro.backend = sl::RenderBackend::Offscreen;
            ro.width = 160;
            ro.height = 120;
            ro.vsync = false;
            ro.api = sl::test::testGraphicsApi();
            renderer = &engine->addSystem(std::make_unique<sl::Renderer>(*engine, ro));
            if (!renderer->hasGl()) return false;
        }
        engine->pollInput = [this](float) {
            for (auto& [id, phase, at] : pending) engine->input().feedTouch(id, phase, at);
            pending.clear();
        };

        sl::GameObject& camera = scene().createObject("SceneCamera");
        camera.transform().setPosition({0, 0, -6});
        sceneCamera = &camera.addComponent<sl::Camera>();

        sl::GameObject& body = scene().createObject("Body");
        body.setLayer(kCarLayer);
        auto shape = std::make_shared<sl::MeshShape>();
        // Left half x -2..0 → u 0.5..1; right half x 0..2 → u 0..0.5; y -1..1 → v 0..1.
        auto quad = [&](float x0, float x1, float u0, float u1) {
            uint32_t b = uint32_t(shape->positions.size());
            shape->positions.insert(shape->positions.end(), {{x0, -1, 0}, {x1, -1, 0}, {x1, 1, 0}, {x0, 1, 0}});
            shape->uvs.insert(shape->uvs.end(), {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}});
            shape->indices.insert(shape->indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        };
        quad(-2, 0, 0.5f, 1);
        quad(0, 2, 0, 0.5f);
        body.addComponent<sl::MeshCollider>().setMesh(shape);

        auto prefab = engine->resources().load("painter/TexturePainter");
        if (!prefab) return false;
        sl::GameObject& go = sl::instantiate(scene(), *prefab, sl::Vec3(0, -100, 0), sl::Quat(1, 0, 0, 0));
        painter = go.getComponent<TexturePainter>();
        painter->sceneCamera = sceneCamera;
        painter->Init();
        painter->SetBrushSize(0.35f);
        painter->SetDecalSize(0.2f);
        frame();
        return true;
    }

    /// The screen point over a body point (x -2..2, y -1..1).
    sl::Vec2 screenAt(sl::Vec2 body) const {
        sl::Vec3 p = sceneCamera->worldToScreenPoint({body.x, body.y, 0});
        return {p.x, p.y};
    }
    /// Texture coordinate of a body point, as the fixture's mesh maps it.
    static sl::Vec2 uvAt(sl::Vec2 body) {
        float u = body.x < 0 ? 0.5f + (body.x + 2) / 4 : body.x / 4;
        return {u, (body.y + 1) / 2};
    }

    void touch(sl::TouchPhase phase, sl::Vec2 body) { pending.push_back({0, phase, screenAt(body)}); }
    /// Press at `body`, hold still `held` more frames, release there.
    void tap(sl::Vec2 body, int held = 0) {
        touch(sl::TouchPhase::Began, body);
        frame();
        for (int i = 0; i < held; ++i) frame();
        touch(sl::TouchPhase::Ended, body);
        frame();
    }
    /// A stroke of `n` stamps (press, n − 1 held frames, release), then the saving window out.
    void stroke(int n, sl::Vec2 body = {1, 0}) {
        tap(body, n - 1);
        run(0.2);
    }

    std::shared_ptr<sl::Sprite> sprite(const std::string& path) {
        std::string error;
        auto s = engine->resources().loadAsset<sl::Sprite>(path, error);
        EXPECT_NE(s, nullptr) << error;
        return s;
    }

    sl::Vec3 stampPosition(size_t i) const { return painter->allBrushes.at(i).tBrush->localPosition(); }

    /// A base texture of four quadrants (bottom-left, bottom-right, top-left, top-right).
    static std::shared_ptr<sl::Texture> quadrants(int size, sl::Color bl, sl::Color br, sl::Color tl, sl::Color tr) {
        auto t = std::make_shared<sl::Texture>(size, size, sl::TextureFormat::RGB24, false);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                t->setPixel(x, y, y < size / 2 ? (x < size / 2 ? bl : br) : (x < size / 2 ? tl : tr));
        t->filter = sl::FilterMode::Point;
        t->apply();
        return t;
    }

    struct Pending {
        int id;
        sl::TouchPhase phase;
        std::optional<sl::Vec2> at;
    };
    std::vector<Pending> pending;
    sl::Camera* sceneCamera = nullptr;
    sl::Renderer* renderer = nullptr;
    TexturePainter* painter = nullptr;
};
