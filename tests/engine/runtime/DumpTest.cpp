// The run dump: what each engine's hooks add, and only to that engine's dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Registry.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/StateDump.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DumpHooks.h"
#include "engine/scene/Scene.h"
#include "tests/engine/EngineOptions.h"

// The dump writes the number, not the name: Angry is 1, which the expected state below relies on.
enum class Mood { Calm, Angry };

// A behaviour with state of every kind a dump shows.
struct DumpRacer : sl::Behaviour {
    int laps = 2;
    Mood mood = Mood::Angry;
    float nitro = 0.5f;
    std::string driver = "Ana";
    sl::Ref<sl::GameObject> rival;
    std::vector<int> splits{31, 29};
    // Registered like the data members although it is computed: with laps at 2 it dumps as false.
    bool finished() const { return laps >= 3; }
};
struct DumpLeader : DumpRacer {
    int place = 1;
};

namespace sl {
namespace {

TEST(DumpTest, HooksBelongToTheirEngine) {
    Engine a(headlessOptions()), b(headlessOptions());
    // Hooks go to `a` alone, while both engines get the same two objects, so a difference between
    // the dumps comes from the hooks.
    a.dumpHooks().addConfigField("lives", [](nlohmann::json& out) { out = 3; });
    a.dumpHooks().addConfigField("lives", [](nlohmann::json& out) { out = 4; });  // replaces
    // A match puts the object in the dump: Root/Marker is listed for `a` and absent for `b`.
    a.dumpHooks().addObjectFilter([](const GameObject& go) { return go.name() == "Marker"; });
    a.dumpHooks().addObjectProbe([](const GameObject&, nlohmann::json& e) { e["probed"] = true; });
    for (Engine* e : {&a, &b}) {
        GameObject& root = e->scene().createObject("Root");
        // The parent gives the object its dump key, "Root/Marker".
        e->scene().createObject("Marker", &root.transform());
    }

    nlohmann::json da = StateDump::build(a), db = StateDump::build(b);
    // One key with the later value: adding "lives" again replaced the function that wrote 3.
    EXPECT_EQ(da["config"], nlohmann::json({{"lives", 4}}));
    EXPECT_TRUE(da["objects"].contains("Root/Marker"));
    EXPECT_EQ(da["objects"]["Root"]["probed"], true);
    EXPECT_EQ(db["config"], nlohmann::json::object()) << "b never saw a's config field";
    EXPECT_FALSE(db["objects"].contains("Root/Marker")) << "nor its filter";
    EXPECT_FALSE(db["objects"]["Root"].contains("probed")) << "nor its probe";
}

TEST(DumpTest, StateShowsEachRegisteredValueBaseFirst) {
    Engine e(headlessOptions());
    GameObject& rival = e.scene().createObject("Bea");
    GameObject& car = e.scene().createObject("Car");
    DumpLeader& l = car.addComponent<DumpLeader>();
    l.rival = &rival;

    // Copied out of the temporary dump, so `state` stays valid after this statement.
    nlohmann::json state = StateDump::build(e)["objects"]["Car"]["state"];
    EXPECT_EQ(state, nlohmann::json::parse(R"({"laps": 2, "mood": 1, "nitro": 0.5, "driver": "Ana",
        "rival": "Bea", "splits": [31, 29], "finished": false, "place": 1})"));

    // `l.rival` is left set on purpose; the dump built next has to notice by itself that the
    // target is gone.
    e.scene().destroyImmediate(rival);
    EXPECT_TRUE(StateDump::build(e)["objects"]["Car"]["state"]["rival"].is_null())
        << "a destroyed reference reads as absent";
}

}  // namespace
}  // namespace sl

SL_REGISTER_COMPONENT(DumpRacer) {
    // These names are the keys in the dump. Data members and the const method `finished` go
    // through the same call.
    t.state("laps", &DumpRacer::laps)
        .state("mood", &DumpRacer::mood)
        .state("nitro", &DumpRacer::nitro)
        .state("driver", &DumpRacer::driver)
        .state("rival", &DumpRacer::rival)
        .state("splits", &DumpRacer::splits)
        .state("finished", &DumpRacer::finished);
}
// base<DumpRacer>() brings in the seven values registered above, so a DumpLeader's state holds
// eight with `place`.
SL_REGISTER_COMPONENT(DumpLeader) { t.base<DumpRacer>().state("place", &DumpLeader::place); }
