// Scene singletons and the scheduling helpers of components.
#include <gtest/gtest.h>

#include "common/ComponentExtensions.hpp"
#include "common/Singleton.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"

#include <vector>

using Halvorn::AR::Common::ComponentExtensions;
using Halvorn::AR::Common::Singleton;

namespace {

// Passes itself as the template argument, which gives this class a slot of its own and its name in
// the error text.
class Manager : public Singleton<Manager> {};

TEST(Singleton, FirstToWakeWinsAndDestroyingItEmptiesTheSlot) {
    Halvorn::engine::Player player;
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_FALSE(Manager::IsInitialized());

    auto* first = Halvorn::engine::GameObject::Create("first")->AddComponent<Manager>();
    // Capturing starts after the first manager is awake, so the single expected error can only
    // come from the second.
    Halvorn::engine::LogCapture cap;
    auto* second = Halvorn::engine::GameObject::Create("second")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(cap.texts(Halvorn::engine::LogLevel::Error),
              std::vector<std::string>{
                  "Trying to instantiate a second instance of singleton class Manager"});

    // The newcomer keeps running; destroying it leaves the slot alone.
    Halvorn::engine::Object::Destroy(&second->gameObject());
    // Destroy is a request, and the test lets a frame pass before it checks the result.
    player.Step();
    EXPECT_EQ(Manager::Instance(), first);

    // A third one: destroying the first empties the slot although the third still exists.
    auto* third = Halvorn::engine::GameObject::Create("third")->AddComponent<Manager>();
    // Destroys just the component, not its object; that is enough to empty the slot.
    Halvorn::engine::Object::Destroy(first);
    player.Step();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_FALSE(Manager::IsInitialized());
    // Nobody is promoted: the third manager lives on, but the slot stays empty.
    EXPECT_TRUE(third->alive());
}

TEST(Singleton, ASceneLoadEmptiesTheSlot) {
    Halvorn::engine::Player player;
    Halvorn::engine::GameObject::Create("m")->AddComponent<Manager>();
    ASSERT_TRUE(Manager::IsInitialized());
    Halvorn::engine::SceneManager::Register("EmptyScene", [] {});
    // The slot is checked right after the load, with no frame in between.
    Halvorn::engine::SceneManager::LoadScene("EmptyScene");
    EXPECT_FALSE(Manager::IsInitialized());
}

struct Host : Halvorn::engine::Component {};

// The player is declared first because the host component is created in a member initialiser that
// needs it running.
struct InvokeTest : ::testing::Test {
    Halvorn::engine::Player player;
    Host* host = Halvorn::engine::GameObject::Create("host")->AddComponent<Host>();
    std::vector<double> calls;
    // The callback notes the time of each call, so tests can check when it ran as well as how
    // often.
    std::function<void()> record() {
        return [this] { calls.push_back(Halvorn::engine::Time::time()); };
    }
};

TEST_F(InvokeTest, InvokeSafeCallsOnceAfterTheDelay) {
    ComponentExtensions::InvokeSafe(host, record(), 0.5f);
    // Four frames reach 0.4 s, just short of the delay; the ten after them run to 1.4 s and would
    // expose a second call.
    player.StepFrames(4, 0.1f);
    EXPECT_TRUE(calls.empty());
    player.StepFrames(10, 0.1f);
    ASSERT_EQ(calls.size(), 1u);
    // Compared with a tolerance because steps of 0.1 have no exact binary form.
    EXPECT_NEAR(calls[0], 0.5, 1e-6);
}

TEST_F(InvokeTest, InvokeSafeWithoutCallbackEndsQuietly) {
    Halvorn::engine::LogCapture cap;
    ComponentExtensions::InvokeSafe(host, nullptr, 0.1f);
    player.StepFrames(5, 0.1f);
    EXPECT_TRUE(cap.texts().empty());
}

TEST_F(InvokeTest, NoCallWhenTheComponentEndsBeforeTheDelay) {
    ComponentExtensions::InvokeSafe(host, record(), 1.0f);
    auto* other = Halvorn::engine::GameObject::Create("other")->AddComponent<Host>();
    ComponentExtensions::InvokeSafe(other, record(), 1.0f);
    player.StepFrames(2, 0.1f);
    // Two ways to end before the delay: one component is destroyed, the other's object is switched
    // off at 0.2 s. The next 20 frames run well past 1 s.
    Halvorn::engine::Object::Destroy(host);
    other->gameObject().SetActive(false);
    player.StepFrames(20, 0.1f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(InvokeTest, InvokeRepeatingSafeCallsAfterTheDelayThenAtTheRateUntilStopped) {
    ComponentExtensions::InvokeRepeatingSafe(host, record(), 0.25f, 0.5f);
    // These steps are exact in binary, so the times can be compared for equality: calls fall in
    // frames 2, 6 and 10.
    player.StepFrames(10, 0.125f);  // t = 1.25
    EXPECT_EQ(calls, (std::vector<double>{0.25, 0.75, 1.25}));
    // The next call would be due at 1.75 s; ten more frames pass that point, and the count must
    // stay at three.
    host->StopAllRoutines();
    player.StepFrames(10, 0.125f);
    EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
