// Content files: the field registry, prefab instancing and the errors a broken file gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/EngineOptions.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/Behaviour.h"
#include "tests/engine/content/TestProbe.h"

namespace sl {

// The strings are the keys that content files use and that error messages quote. A TestProbe field
// missing from this list cannot be set from JSON: its key would be reported as unknown, as "sped"
// is in the broken-file test.
SL_REGISTER_COMPONENT(TestProbe) {
    t.field("label", &TestProbe::label)
        .field("speed", &TestProbe::speed)
        .field("count", &TestProbe::count)
        .field("flag", &TestProbe::flag)
        .field("points", &TestProbe::points)
        .field("tint", &TestProbe::tint)
        .field("response", &TestProbe::response)
        .field("target", &TestProbe::target)
        .field("hub", &TestProbe::hub)
        .field("self", &TestProbe::self)
        .field("wheels", &TestProbe::wheels)
        .field("carProbe", &TestProbe::carProbe)
        .handler("Ping", &TestProbe::Ping);
}

namespace {

namespace fs = std::filesystem;

// Googletest builds a new fixture for each test, so a scene loaded or a content root changed in
// one test does not reach the next.
struct ContentTest : ::testing::Test {
    ContentTest() {
        Log::setQuiet(true);
    }
    ~ContentTest() override { Log::setQuiet(false); }
    // Has to stay declared above engine, which is constructed from it: members are initialised in
    // declaration order.
    EngineOptions options = contentFixtureOptions();
    Engine engine{options};
};

TEST_F(ContentTest, SceneWithNestedPrefabsBindsFieldsAndReferences) {
    ASSERT_TRUE(engine.scenes().loadNow("Garage")) << testing::PrintToString(engine.scenes().lastErrors());
    GameObject* car = engine.scene().find("MyCar");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "Player");
    EXPECT_EQ(car->layer(), 8);
    auto* probe = car->getComponent<TestProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "car");
    ASSERT_EQ(probe->points.size(), 2u);
    EXPECT_FLOAT_EQ(probe->points[1].z, 2);
    // The alpha is one byte scaled to 0..1: 128 / 255 is about 0.502.
    EXPECT_NEAR(probe->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(probe->response.evaluate(1), 2, 1e-6);
    ASSERT_EQ(probe->wheels.size(), 2u);
    EXPECT_EQ(probe->wheels[0]->name(), "FL");
    EXPECT_EQ(probe->wheels[1]->name(), "FR");

    auto* fl = engine.scene().find("MyCar/FL")->getComponent<TestProbe>();
    auto* fr = engine.scene().find("MyCar/FR")->getComponent<TestProbe>();
    // FL keeps 2.5 while FR has 9, so the override stays on the one instance it was written for.
    EXPECT_FLOAT_EQ(fl->speed, 2.5f);
    EXPECT_FLOAT_EQ(fr->speed, 9) << "instance override";
    EXPECT_EQ(fl->hub.get(), &engine.scene().find("MyCar/FL/Hub")->transform())
        << "relative references resolve inside their own prefab instance";
    EXPECT_EQ(fr->self->name(), "FR");

    // The manager stands outside the car, so its references have to be resolved across the whole
    // scene. carProbe refers to a component and must give the very object that getComponent
    // returned above.
    auto* manager = engine.scene().find("Manager")->getComponent<TestProbe>();
    EXPECT_EQ(manager->target->name(), "Spawn");
    EXPECT_EQ(manager->carProbe.get(), probe);
    // An unturned object looks along +Z, so a forward vector along +X shows that the car's
    // rotation was applied.
    EXPECT_NEAR(car->transform().forward().x, 1, 1e-5);
}

// Goes through both overloads of instantiate: a is built from the loaded prefab, b from the live
// object a after its label was changed.
TEST_F(ContentTest, SpawnedPrefabAndCopyOfLiveObjectAreIndependent) {
    auto prefab = engine.resources().load("test/Car");
    ASSERT_TRUE(prefab);
    GameObject& a = sl::instantiate(engine.scene(), *prefab, Vec3(1, 2, 3), quatFromEuler({0, 0, 0}));
    a.getComponent<TestProbe>()->label = "changed";
    GameObject& b = sl::instantiate(engine.scene(), a, Vec3(0), quatFromEuler({0, 0, 0}));
    auto* pb = b.getComponent<TestProbe>();
    // Built from the prefab again, b would not have this label. It can come only from the change
    // made to a.
    EXPECT_EQ(pb->label, "changed") << "a copy takes the live field values";
    // References copied as they are would still point at a's wheels, and the two cars would then
    // share them.
    EXPECT_EQ(pb->wheels[0]->transform().isChildOf(b.transform()), true)
        << "references inside the copied subtree point at the copy";
    EXPECT_EQ(engine.resources().contentErrors().size(), 0u);
}

TEST_F(ContentTest, HandlersAreCalledByName) {
    auto& probe = engine.scene().createObject("P").addComponent<TestProbe>();
    // Handlers are looked up in the registered type, not in the object, so the probe is passed to
    // call() separately. The lookup gives null for an unknown name, which the last check relies
    // on.
    const ComponentType* type = ComponentRegistry::instance().find("TestProbe");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->handler("Ping"), nullptr);
    type->handler("Ping")->call(probe, HandlerArg{});
    // count starts at 0 and Ping adds one, so 1 means the call reached this very probe, and
    // reached it once.
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(type->handler("Nope"), nullptr);
}

// Each broken file must fail with a message naming the file and the object path.
TEST_F(ContentTest, BrokenFilesReportFileObjectPathAndEveryFault) {
    // Each expected part is searched for in all the messages joined together, so their order and
    // number are free. The twofaults case has a bad layer, a fraction for an int and a number for
    // a bool in one object, and all three must be reported: loading may not stop at the first
    // fault.
    struct Case {
        const char* name;
        const char* json;
        std::vector<const char*> expected;  // parts every message list must contain
    };
    const Case cases[] = {
        {"badjson", R"({"objects": [ {"name": "A",, } ]})", {"badjson.json", "not valid JSON"}},
        {"unknowncomp", R"({"objects": [{"name": "A", "children": [{"name": "B",
            "components": [{"type": "NoSuchThing"}]}]}]})",
         {"unknowncomp.json: A/B", "unknown component 'NoSuchThing'"}},
        {"unknownfield", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "sped": 1}]}]})",
         {"unknownfield.json: A: component 'TestProbe'", "unknown field 'sped'"}},
        {"wrongtype", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "speed": "fast"}]}]})",
         {"wrongtype.json: A: component 'TestProbe' field 'speed'", "expected float, got string"}},
        {"danglingref", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "target": {"ref": "Nowhere/X"}}]}]})",
         {"danglingref.json: A: component 'TestProbe' field 'target'", "reference 'Nowhere/X' resolves to nothing"}},
        {"missingprefab", R"({"objects": [{"name": "A", "children": [{"prefab": "test/Nope", "name": "P"}]}]})",
         {"missingprefab.json: A/P", "prefab 'test/Nope'"}},
        {"twofaults", R"({"objects": [{"name": "A", "layer": 40, "components": [{"type": "TestProbe", "count": 1.5, "flag": 1}]}]})",
         {"layer", "field 'count'", "field 'flag'"}},
    };
    // Per process: checkouts tested side by side on one machine must not share it.
    fs::path dir = fs::temp_directory_path() / ("stuntline-content-test-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes");
    // The resources are copied so that prefab lookups work under the new root, while the broken
    // scenes are written beside the copy and not into the fixture content.
    fs::copy(options.contentRoot + "/resources", dir / "resources",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    engine.resources().setContentRoot(dir.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before loadNow reads it.
        std::ofstream(dir / "scenes" / (std::string(c.name) + ".json")) << c.json;
        EXPECT_FALSE(engine.scenes().loadNow(c.name));
        std::string all;
        for (const auto& e : engine.scenes().lastErrors()) all += e + "\n";
        for (const char* part : c.expected) EXPECT_NE(all.find(part), std::string::npos) << all;
    }
    // The loop uses nothing but EXPECT, so a failed case still gets here and the directory is
    // removed.
    fs::remove_all(dir);
}

// An override replaces the prefab's value whole, references included: a reference the prefab
// read into the field must neither resolve into the replaced value (freed memory, for lists
// and event calls) nor fail the load when the prefab's own target is not there.
TEST_F(ContentTest, AnOverriddenReferenceFieldTakesOnlyTheOverridesReferences) {
    fs::path dir = fs::temp_directory_path() / ("stuntline-override-test-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes");
    fs::copy(options.contentRoot + "/resources", dir / "resources",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Every reference in this prefab leads nowhere, so the scene below can load only if the
    // overrides replace them before they are resolved. The three wheels matter as well: the
    // override has a single entry, and a reference still bound to the second or third would lie
    // outside the new list.
    std::ofstream(dir / "resources" / "test" / "Aimed.json")
        << R"({"name": "Aimed", "components": [{"type": "TestProbe", "target": {"ref": "Nowhere"},
              "wheels": [{"ref": "Nowhere"}, {"ref": "Nowhere"}, {"ref": "Nowhere"}]}]})";
    // The "." key in overrides means the root object of the prefab instance. A replaces both
    // reference fields of Aimed, while B cuts the wheels of a prefab with good references down to
    // one.
    std::ofstream(dir / "scenes" / "Overrides.json") << R"({"objects": [
        {"name": "Spawn"},
        {"prefab": "test/Aimed", "name": "A", "overrides": {".": {"TestProbe": {
            "target": {"ref": "Spawn"}, "wheels": [{"ref": "Spawn"}]}}}},
        {"prefab": "test/Car", "name": "B", "overrides": {".": {"TestProbe": {"wheels": [{"ref": "B/FR"}]}}}}
    ]})";
    engine.resources().setContentRoot(dir.string());
    // Loading without errors is half of the test, because a single "Nowhere" that was still looked
    // up would make it fail.
    ASSERT_TRUE(engine.scenes().loadNow("Overrides")) << testing::PrintToString(engine.scenes().lastErrors());
    GameObject* spawn = engine.scene().find("Spawn");
    auto* a = engine.scene().find("A")->getComponent<TestProbe>();
    EXPECT_EQ(a->target.get(), spawn);
    // The size is asserted before indexing. It also shows that the override replaced the list and
    // did not merge with it or append to it.
    ASSERT_EQ(a->wheels.size(), 1u);
    EXPECT_EQ(a->wheels[0].get(), spawn);
    auto* b = engine.scene().find("B")->getComponent<TestProbe>();
    ASSERT_EQ(b->wheels.size(), 1u);
    // The override is written in the scene, so its path begins with the instance's name, B/FR.
    EXPECT_EQ(b->wheels[0].get(), engine.scene().findByPath("B/FR"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sl
