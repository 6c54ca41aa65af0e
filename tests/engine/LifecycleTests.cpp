// Lifecycle order, deferred destruction, templates and scene loads.
#include <gtest/gtest.h>

#include "engine/core/Component.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

#include <string>
#include <vector>

using namespace Halvorn::engine;

namespace {

// Shared by all recorders, so that one list shows the order of hooks across different objects.
std::vector<std::string> journal;

class Recorder : public Component {
  public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationFocus(bool f) override { note(f ? "Focus" : "Unfocus"); }
    // Only recorded as set or unset; no hook of this class calls through it.
    Recorder* peer = nullptr;  // wired after AddComponent; must be set by Awake in compositions
    bool peerSetAtAwake = false;

  private:
    void note(const char* hook) {
        // Sampled during Awake itself, so wiring the peer later cannot change the answer. The
        // std::string makes this a comparison of text; two const char pointers would be compared
        // by address.
        if (std::string(hook) == "Awake") peerSetAtAwake = peer != nullptr;
        journal.push_back(tag_ + "." + hook);
    }
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
  protected:
    // Cleared here rather than in a TearDown, because the previous test's player is destroyed only
    // after TearDown and whatever was recorded then would remain.
    void SetUp() override { journal.clear(); }
    Player player;
};

TEST_F(LifecycleTest, TwoComponentsInASceneWakeBeforeEitherStarts) {
    // The peers are wired after both AddComponent calls, yet must be set when Awake runs. This
    // works only because a scene holds back waking until its build function has returned.
    SceneManager::Register("two", [] {
        auto* a = GameObject::Create("A")->AddComponent<Recorder>("a");
        auto* b = GameObject::Create("B")->AddComponent<Recorder>("b");
        a->peer = b;
        b->peer = a;
    });
    SceneManager::LoadScene("two");
    // Each component gets Awake and OnEnable together before the next one wakes. No Start appears,
    // as no frame has run.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    auto* a = GameObject::Find("A")->GetComponent<Recorder>();
    EXPECT_TRUE(a->peerSetAtAwake);

    journal.clear();
    player.Step();
    // The frame goes through the components once per hook, so b has started before a gets its
    // first Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update",
                                                 "a.LateUpdate", "b.LateUpdate"}));

    // A reload disables every old component, then destroys them all (their hooks may still reach
    // each other), then wakes fresh ones.
    journal.clear();
    // Called between frames, the load takes place at once: the whole sequence below is in the
    // journal without another step.
    SceneManager::LoadScene("two");
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy",
                                        "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    EXPECT_EQ(SceneManager::activeSceneName(), "two");
}

TEST_F(LifecycleTest, LoadDuringAFrameHappensAtItsEndAndKeepsSurvivors) {
    SceneManager::Register("s",
                           [] { GameObject::Create("SceneObject")->AddComponent<Recorder>("s"); });
    SceneManager::LoadScene("s");
    GameObject* keeper = GameObject::Create("Keeper");
    // Keeper is made after the load and marked to outlive the next one, so the component that asks
    // for the reload survives it.
    keeper->dontDestroyOnLoad = true;
    keeper->AddComponent<Recorder>("k");
    player.Step(0.5f);
    EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoad(), 0.5);

    class Reloader : public Component {
      public:
        void Update() override {
            // Asked for inside a frame, the load only gets noted here. The done flag limits it to
            // one request, as this component lives on and is updated again in later frames.
            if (!done) SceneManager::LoadScene("s");
            done = true;
            journal.push_back("reload asked");
        }
        bool done = false;
    };
    GameObject::Find("Keeper")->AddComponent<Reloader>();
    journal.clear();
    player.Step(0.25f);
    // Everything of the frame ran before the old scene went.
    ASSERT_GE(journal.size(), 4u);
    // The journal must end with s.OnDestroy, s.Awake and s.OnEnable: the old object goes, then the
    // fresh one wakes. The size check above keeps this index from wrapping below zero.
    EXPECT_EQ(journal[journal.size() - 3], "s.OnDestroy");
    EXPECT_EQ(journal.back(), "s.OnEnable");
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    // The 0.25 seconds of this step do not count, because the level was loaded after they had
    // passed.
    EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoad(), 0.0);
}

TEST_F(LifecycleTest, ActivationDrivesEnableDisableAndFirstWake) {
    GameObject* parent = GameObject::Create("P");
    // Switched off before the child exists, so the child's component is added under an inactive
    // parent and its wake has to wait.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C", &parent->transform());
    auto* r = child->AddComponent<Recorder>("c");
    EXPECT_TRUE(journal.empty());  // inactive in hierarchy: no wake yet
    // Find looks at active objects only, and an inactive parent is enough to hide the child.
    EXPECT_EQ(GameObject::Find("C"), nullptr);
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    journal.clear();
    r->SetEnabled(false);
    r->SetEnabled(true);
    parent->SetActive(false);
    parent->SetActive(false);
    // Four calls give three hooks: the second SetActive(false) changes nothing and so stays
    // silent. Awake does not come again, since it runs once in a component's life.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.OnDisable"}));
    journal.clear();
    player.Step();  // inactive: no Start, no Update
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Recorder>("root");
    GameObject* child = GameObject::Create("Child", &root->transform());
    child->AddComponent<Recorder>("child");
    Ref<GameObject> childRef(child);
    // Gets the Start hooks out of the way, so the journal below holds only the frame of the
    // request and the destruction.
    player.Step();

    class Killer : public Component {
      public:
        GameObject* target = nullptr;
        void Update() override {
            if (target) Object::Destroy(target);
            // Forgotten after the request, because the object is gone by the next frame and the
            // pointer would dangle.
            target = nullptr;
        }
    };
    auto* killer = GameObject::Create("Killer")->AddComponent<Killer>();
    killer->target = root;
    journal.clear();
    player.Step();
    // The doomed objects still ran their late update in the frame of the request.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"root.Update", "child.Update", "root.LateUpdate",
                                        "child.LateUpdate", "root.OnDisable", "child.OnDisable",
                                        "root.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(GameObject::Find("Root"), nullptr);
    journal.clear();
    player.Step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, FocusReachesActiveComponentsOnly) {
    GameObject::Create("On")->AddComponent<Recorder>("on");
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);
    journal.clear();
    player.PostFocusChange(false);
    player.Step();
    ASSERT_FALSE(journal.empty());
    // The component has not started yet, so its Start falls in this same step. Being first in the
    // journal shows that the focus change is delivered ahead of it.
    EXPECT_EQ(journal.front(), "on.Unfocus");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "off.Unfocus"), 0);
}

TEST_F(LifecycleTest, TemplatesAreNamedAsClonesAndWakeAfterBuilding) {
    // The label is made after the panel's component and only then wired as its peer, so the peer
    // check passes only if nothing wakes before the build function returns.
    Template t{"Panel", [](GameObject& root) {
                   auto* a = root.AddComponent<Recorder>("panel");
                   auto* child = GameObject::Create("Label", &root.transform());
                   a->peer = child->AddComponent<Recorder>("label");
               }};
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({1, 2, 3});
    GameObject* a = Instantiate(t, &parent->transform());
    EXPECT_EQ(a->name(), "Panel(Clone)");
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_TRUE(a->GetComponent<Recorder>()->peerSetAtAwake);
    // The clone sits at its parent's origin, so its world position equals the parent's.
    EXPECT_EQ(a->transform().position(), (Vector3{1, 2, 3}));

    GameObject* b = Instantiate(t, Vector3{0, 5, 0}, Quaternion::identity());
    EXPECT_EQ(b->name(), "Panel(Clone)");
    EXPECT_EQ(b->transform().position(), (Vector3{0, 5, 0}));
    EXPECT_NE(b->GetComponentInChildren<Recorder>(), nullptr);
    // Two clones with two recorders each, panel and label; the template itself adds none.
    EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>().size(), 4u);
}

TEST_F(LifecycleTest, HostMessagesReachEntryPointsByObjectAndName) {
    // Registers its entry point in Awake, so messages can reach it from the moment it wakes.
    struct Bridge : Component {
        std::vector<std::string> got;
        void Awake() override {
            RegisterEntryPoint("onData", [this](const std::string& s) { got.push_back(s); });
        }
    };
    auto* bridge = GameObject::Create("Bridge")->AddComponent<Bridge>();
    LogCapture cap;
    player.PostMessage("Bridge", "onData", "{}");
    // One message names a missing object and the next a missing entry point. Each is dropped with
    // its own warning, and neither stops the good message from arriving.
    player.PostMessage("Nobody", "onData", "x");
    player.PostMessage("Bridge", "nope", "y");
    EXPECT_TRUE(bridge->got.empty());  // only between frames, at the next step
    player.Step();
    EXPECT_EQ(bridge->got, std::vector<std::string>{"{}"});
    EXPECT_EQ(cap.texts(LogLevel::Warning),
              (std::vector<std::string>{"Host message dropped: no active object named 'Nobody'",
                                        "Host message dropped: object 'Bridge' has no entry point "
                                        "'nope'"}));
}

// The frame passes walk lists kept as activity changes; these are the moves that change them.
class Switcher : public Component {
  public:
    void Update() override {
        // Runs in every frame while a target is set, so the target stays off from then on.
        if (target) target->SetEnabled(false);
    }
    Component* target = nullptr;
};

TEST_F(LifecycleTest, FramesFollowActivationReparentingAndEnablingWithoutAWalkOfEveryObject) {
    // Made first so that its Update comes before those of a and b; the last check of this test
    // depends on that order.
    auto* switcher = GameObject::Create("Switcher")->AddComponent<Switcher>();
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* on = GameObject::Create("On");
    GameObject* mover = GameObject::Create("Mover", &on->transform());
    GameObject* below = GameObject::Create("Below", &mover->transform());
    auto* a = mover->AddComponent<Recorder>("a");
    auto* b = below->AddComponent<Recorder>("b");
    player.Step();
    journal.clear();

    // Clears the journal before stepping, so hooks fired by the moves themselves, such as
    // OnEnable, are left out and only those of the frame are returned.
    const auto frame = [&] {
        journal.clear();
        player.Step();
        return journal;
    };
    // Under an inactive parent the whole subtree stops, and comes back under an active one.
    mover->transform().SetParent(&off->transform());
    // Off, Mover, Below: the inactive object is two levels up, and the state must pass through
    // Mover to reach it.
    EXPECT_FALSE(below->activeInHierarchy());
    EXPECT_TRUE(frame().empty());
    mover->transform().SetParent(&on->transform());
    EXPECT_TRUE(below->activeInHierarchy());
    // No Start appears: coming back to activity does not start a component a second time.
    EXPECT_EQ(frame(),
              (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    // Attach order decides, whatever order the two come back in.
    b->SetEnabled(false);
    a->SetEnabled(false);
    // b comes back before a, the reverse of the order in which they were attached, yet a must
    // still be updated first.
    b->SetEnabled(true);
    a->SetEnabled(true);
    EXPECT_EQ(frame(),
              (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    // A component switched off by an earlier one's Update gets no Update that frame.
    switcher->target = b;
    // The switch happens inside the Switcher's Update, so b.OnDisable comes first, and b also
    // misses the LateUpdate of that frame.
    EXPECT_EQ(frame(), (std::vector<std::string>{"b.OnDisable", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, AComponentSwitchedOffBeforeItsFirstFrameStartsWhenItComesBack) {
    GameObject* o = GameObject::Create("O");
    o->AddComponent<Recorder>("r");
    o->SetActive(false);
    player.Step();
    // Awake and OnEnable ran as soon as the component was added. The step adds nothing, as Start
    // waits for a frame in which the component is active.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
    journal.clear();
    o->SetActive(true);
    player.Step();
    // The postponed Start is not lost: it runs in the first active frame, after OnEnable and
    // before Update, and Awake is not repeated.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, TheHostMessageQueueIsBoundedByBytesAndEmptiesWithEachFrame) {
    struct Bridge : Component {
        std::vector<std::string> got;
        void Awake() override {
            RegisterEntryPoint("on", [this](const std::string& s) { got.push_back(s); });
        }
    };
    auto* bridge = GameObject::Create("B")->AddComponent<Bridge>();
    using Post = Player::PostResult;
    // Object and entry-point names count: 3 bytes a message besides the argument.
    player.SetMessageQueueBytes(20);
    EXPECT_EQ(player.PostMessage("B", "on", "1234567"), Post::Queued);  // 10
    EXPECT_EQ(player.PostMessage("B", "on", "1234567"), Post::Queued);  // 20: exactly full
    // An empty argument still costs 3 bytes for the names, and 20 + 3 is over the limit.
    EXPECT_EQ(player.PostMessage("B", "on", ""), Post::QueueFull);
    // 18 + 3 = 21 bytes would not fit even in an empty queue, so trying again later cannot help;
    // QueueFull is the answer for messages that would fit once the queue has drained.
    EXPECT_EQ(player.PostMessage("B", "on", std::string(18, 'x')), Post::TooLarge);
    EXPECT_EQ(player.queuedMessageBytes(), 20u);
    player.Step();
    EXPECT_EQ(bridge->got.size(), 2u);  // the refused ones were never queued
    EXPECT_EQ(player.queuedMessageBytes(), 0u);
    // 5 + 3 = 8 bytes fit again, because the step returned the whole budget.
    EXPECT_EQ(player.PostMessage("B", "on", "again"), Post::Queued);
}

}  // namespace
