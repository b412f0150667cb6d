// Hook order, activation, destroy and weak references of scene objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/EngineOptions.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"

namespace sl {
namespace {

// One list takes the events of all recorders, so the order between objects can be checked as well
// as the order within one. It outlives each test, which is why the fixture's constructor empties
// it.
std::vector<std::string> gEvents;

// Records each hook as "<object name>.<hook>".
class Recorder : public Behaviour {
public:
    std::string label() const { return gameObject().name(); }
    void awake() override { gEvents.push_back(label() + ".awake"); }
    void onEnable() override { gEvents.push_back(label() + ".enable"); }
    void start() override { gEvents.push_back(label() + ".start"); }
    void inputUpdate() override { gEvents.push_back(label() + ".input"); }
    void fixedUpdate() override { gEvents.push_back(label() + ".fixed"); }
    void update() override { gEvents.push_back(label() + ".update"); }
    void lateUpdate() override { gEvents.push_back(label() + ".late"); }
    void onDisable() override { gEvents.push_back(label() + ".disable"); }
    void onDestroy() override { gEvents.push_back(label() + ".destroy"); }
};

struct LifecycleTest : ::testing::Test {
    LifecycleTest() { gEvents.clear(); }
    // Under active parents addComponent runs awake and enable before it returns, so both events
    // are already logged when the caller gets the recorder. Under an inactive parent nothing is
    // logged yet.
    Recorder& make(const std::string& label, Transform* parent = nullptr) {
        auto& go = engine.scene().createObject(label, parent);
        return go.addComponent<Recorder>();
    }
    // Passes the current time and advances it afterwards, so the first frame runs at time 0 and
    // the n-th at (n - 1) * 0.02.
    void frame() {
        engine.frame(0.02f, t);
        t += 0.02;
    }
    // Must stay above the engine: members are built in declaration order and the engine is
    // constructed from these options.
    EngineOptions options = headlessOptions();
    Engine engine{options};
    double t = 0;
};

TEST_F(LifecycleTest, HooksRunInDocumentedOrderForSceneAndSpawnedObjects) {
    make("A");
    EXPECT_EQ(gEvents, (std::vector<std::string>{"A.awake", "A.enable"}));
    gEvents.clear();
    frame();  // one 0.02 s frame takes exactly one physics step
    EXPECT_EQ(gEvents,
              (std::vector<std::string>{"A.start", "A.input", "A.fixed", "A.update", "A.late"}));

    // An object spawned during update starts before the next late update, not a frame later.
    struct Spawner : Behaviour {
        // The flag limits the spawning to one B, however many frames run.
        void update() override {
            if (done) return;
            done = true;
            auto& go = scene().createObject("B");
            go.addComponent<Recorder>();
        }
        bool done = false;
    };
    engine.scene().createObject("S").addComponent<Spawner>();
    gEvents.clear();
    frame();  // Spawner starts this frame and spawns B in its update
    // B misses the input, fixed and update passes of the frame it is born in, but its start still
    // comes ahead of the late pass, so it joins A there. The spawner itself leaves no events
    // because it is not a Recorder.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"A.input", "A.fixed", "A.update", "B.awake",
                                                 "B.enable", "B.start", "A.late", "B.late"}));
}

TEST_F(LifecycleTest, LateUpdateFollowsEveryUpdate) {
    for (int i = 0; i < 3; ++i) make("O" + std::to_string(i));
    frame();
    // Dropping the first frame removes the awake, enable and start events, leaving one plain frame
    // to examine.
    gEvents.clear();
    frame();
    // The starting values are the ends of the list, so the scan can only move lastUpdate up and
    // firstLate down. With three objects and four hooks each there are 12 events; the updates take
    // indices 6 to 8 and the lates 9 to 11, giving 8 < 9.
    size_t lastUpdate = 0, firstLate = gEvents.size();
    for (size_t i = 0; i < gEvents.size(); ++i) {
        if (gEvents[i].ends_with(".update")) lastUpdate = i;
        if (gEvents[i].ends_with(".late") && i < firstLate) firstLate = i;
    }
    EXPECT_LT(lastUpdate, firstLate);
}

TEST_F(LifecycleTest, InactiveParentStopsSubtreeAndRunsEnableHooks) {
    Recorder& parent = make("P");
    Recorder& child = make("C", &parent.transform());
    frame();
    gEvents.clear();
    // The disable hooks run inside this call, parent before child. The child's own flag stays set,
    // so activeSelf() and activeInHierarchy() now differ.
    parent.gameObject().setActive(false);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"P.disable", "C.disable"}));
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_TRUE(child.gameObject().activeSelf());
    gEvents.clear();
    frame();
    EXPECT_TRUE(gEvents.empty());
    parent.gameObject().setActive(true);
    // Reactivation brings enable back without a second awake, as that hook runs once per
    // behaviour.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"P.enable", "C.enable"}));

    // A child created under an inactive parent awakes only once the parent is activated.
    parent.gameObject().setActive(false);
    gEvents.clear();
    // The recorder exists from here on, yet its awake is held back; it runs behind the enable
    // hooks of the older siblings when the parent comes back.
    make("Late", &parent.transform());
    EXPECT_TRUE(gEvents.empty());
    parent.gameObject().setActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"P.enable", "C.enable", "Late.awake", "Late.enable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotStarted) {
    auto& go = engine.scene().createObject("X");
    // The object has to be inactive before the component is added. On an active object
    // addComponent would run awake and enable at once, leaving no moment to disable the behaviour
    // first.
    go.setActive(false);
    auto& r = go.addComponent<Recorder>();
    r.setEnabled(false);
    go.setActive(true);
    frame();
    // Awake needs only an active object. Enable, start and the per-frame hooks also need the
    // behaviour itself to be enabled, so a whole frame adds nothing here.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"X.awake"}));
    r.setEnabled(true);
    frame();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"X.awake", "X.enable", "X.start", "X.input",
                                                 "X.fixed", "X.update", "X.late"}));
}

TEST_F(LifecycleTest, DeferredDestroyWaitsForEndOfFrameImmediateDoesNot) {
    Recorder& a = make("A");
    Recorder& b = make("B");
    frame();
    // The weak references are taken while the objects live. After the destruction a and b dangle,
    // and only these may be asked.
    Ref<Recorder> refA(&a), refB(&b);
    Ref<GameObject> objA(&a.gameObject());
    gEvents.clear();

    engine.scene().destroy(a.gameObject());
    EXPECT_TRUE(refA) << "deferred destroy keeps the object until the end of the frame";
    EXPECT_EQ(engine.scene().find("A"), nullptr) << "but finds skip it at once";
    frame();
    EXPECT_FALSE(refA);
    EXPECT_FALSE(objA);
    // A takes no part in the frame after the request; B does.
    for (const auto& e : gEvents)
        EXPECT_TRUE(e.starts_with("B.") || e == "A.disable" || e == "A.destroy") << e;
    // The loop above would also accept a list without a single A event, so the destroy hook has to
    // be looked for separately.
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "A.destroy"), gEvents.end());

    gEvents.clear();
    // Disable, destroy and the emptying of references are all finished when this call returns; no
    // frame is needed.
    engine.scene().destroyImmediate(b.gameObject());
    EXPECT_FALSE(refB);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"B.disable", "B.destroy"}));
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesGameTime) {
    Recorder& a = make("A");
    Ref<Recorder> ref(&a);
    // Four frames bring game time to 0.08 s, ten paused ones add nothing, and the last two reach
    // 0.12 s. Running two instead of one keeps the result clear of float rounding, since the fifth
    // frame lands right at 0.1 s.
    engine.scene().destroy(a.gameObject(), 0.1f);
    for (int i = 0; i < 4; ++i) frame();  // 0.08 s
    EXPECT_TRUE(ref);
    engine.time().setTimeScale(0);
    // The time handed to the engine still advances by 0.2 s in this loop, so a delay measured in
    // real time would run out here.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(ref) << "a paused game does not run the delay";
    engine.time().setTimeScale(1);
    frame();
    frame();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndEmptiesRefs) {
    Recorder& p = make("P");
    Recorder& c = make("C", &p.transform());
    Ref<Recorder> child(&c);
    Ref<Transform> childTransform(&c.transform());
    // Only the parent is named. The empty references and the object count of 0 show that the
    // child, its components and its transform went with it.
    engine.scene().destroy(p.gameObject());
    frame();
    EXPECT_FALSE(child);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(engine.scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, KeptObjectsSurviveClearForLoad) {
    Recorder& keep = make("Keep");
    make("Drop");
    engine.scene().keepAcrossLoads(keep.gameObject());
    // The object must be marked as kept before this call. The argument becomes the scene's new
    // name.
    engine.scene().clearForLoad("Next");
    EXPECT_NE(engine.scene().find("Keep"), nullptr);
    EXPECT_EQ(engine.scene().find("Drop"), nullptr);
    EXPECT_EQ(engine.scene().name(), "Next");
}

TEST_F(LifecycleTest, FindByNamePathTagAndType) {
    Recorder& root = make("Root");
    Recorder& child = make("Child", &root.transform());
    child.gameObject().setTag("Finish");
    make("Leaf", &child.transform());
    EXPECT_EQ(engine.scene().find("Child"), &child.gameObject());
    // A plain name matches at any depth, while a name with slashes is followed step by step from a
    // root.
    EXPECT_EQ(engine.scene().find("Root/Child/Leaf")->name(), "Leaf");
    EXPECT_EQ(engine.scene().find("Root/Nope"), nullptr);
    EXPECT_EQ(engine.scene().findWithTag("Finish"), &child.gameObject());
    EXPECT_EQ(engine.scene().findObjectsOfType<Recorder>().size(), 3u);
    // Leaf becomes inactive through its parent, so only Root is left for the default type search.
    // find() skips inactive objects too, whereas findByPath() and the search with true still reach
    // them.
    child.gameObject().setActive(false);
    EXPECT_EQ(engine.scene().find("Child"), nullptr);
    EXPECT_EQ(engine.scene().findByPath("Root/Child"), &child.gameObject());
    EXPECT_EQ(engine.scene().findObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(engine.scene().findObjectsOfType<Recorder>(true).size(), 3u);
}

TEST_F(LifecycleTest, CallbacksMayDestroyAndSpawnFreely) {
    // A behaviour that destroys another one and itself during update must not disturb the walk.
    struct Killer : Behaviour {
        Ref<GameObject> victim;
        // The victim goes at once, possibly while still ahead in the walk, and the killer itself
        // goes deferred because its own update is still running. The check on victim matters
        // because the weak reference empties once the object is gone.
        void update() override {
            if (victim) scene().destroyImmediate(*victim);
            scene().destroy(gameObject());
            scene().createObject("Spawned").addComponent<Recorder>();
        }
    };
    auto& k = engine.scene().createObject("K").addComponent<Killer>();
    Recorder& v = make("V");
    k.victim = &v.gameObject();
    frame();
    // The second frame walks the behaviours again after the removals, with the spawned object now
    // among them.
    frame();
    EXPECT_EQ(engine.scene().find("K"), nullptr);
    EXPECT_EQ(engine.scene().find("V"), nullptr);
    EXPECT_NE(engine.scene().find("Spawned"), nullptr);
}

}  // namespace
}  // namespace sl
