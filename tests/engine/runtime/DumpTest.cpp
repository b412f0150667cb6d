// The run dump: what each engine's hooks add, and only to that engine's dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/runtime/Engine.h"
#include "engine/runtime/StateDump.h"
#include "engine/scene/DumpHooks.h"
#include "engine/scene/Scene.h"
#include "tests/engine/EngineOptions.h"

namespace sl {
namespace {

TEST(DumpTest, HooksBelongToTheirEngine) {
    Engine a(headlessOptions()), b(headlessOptions());
    a.dumpHooks().addConfigField("lives", [](nlohmann::json& out) { out = 3; });
    a.dumpHooks().addConfigField("lives", [](nlohmann::json& out) { out = 4; });  // replaces
    a.dumpHooks().addObjectFilter([](const GameObject& go) { return go.name() == "Marker"; });
    a.dumpHooks().addObjectProbe([](const GameObject&, nlohmann::json& e) { e["probed"] = true; });
    for (Engine* e : {&a, &b}) {
        GameObject& root = e->scene().createObject("Root");
        e->scene().createObject("Marker", &root.transform());
    }

    nlohmann::json da = StateDump::build(a), db = StateDump::build(b);
    EXPECT_EQ(da["config"], nlohmann::json({{"lives", 4}}));
    EXPECT_TRUE(da["objects"].contains("Root/Marker"));
    EXPECT_EQ(da["objects"]["Root"]["probed"], true);
    EXPECT_EQ(db["config"], nlohmann::json::object()) << "b never saw a's config field";
    EXPECT_FALSE(db["objects"].contains("Root/Marker")) << "nor its filter";
    EXPECT_FALSE(db["objects"]["Root"].contains("probed")) << "nor its probe";
}

}  // namespace
}  // namespace sl
