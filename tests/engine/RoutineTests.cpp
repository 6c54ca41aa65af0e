// Routine waits, nesting and cancellation.
#include <gtest/gtest.h>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/Time.hpp"

#include <string>
#include <vector>

using namespace Halvorn::engine;

namespace {

// Collects routines that log the stages they reach, so a test can tell from the log both the order
// and the frame in which they resumed.
class Host : public Component {
  public:
    std::vector<std::string> log;
    bool flag = false;

    void note(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }

    Routine seconds() {
        note("start");
        co_await WaitForSeconds(0.5f);
        note("after 0.5s");
    }
    Routine realtime() {
        co_await WaitForSecondsRealtime(1.0f);
        note("after 1s real");
    }
    Routine frames() {
        note("a");
        co_await NextFrame{};
        note("b");
        co_await WaitForEndOfFrame{};
        note("c");
    }
    Routine until() {
        co_await WaitUntil([this] { return flag; });
        note("until");
        co_await WaitWhile([this] { return flag; });
        note("while");
    }
    Routine child() {
        note("child in");
        co_await NextFrame{};
        note("child out");
    }
    Routine parent() {
        note("parent in");
        co_await child();
        note("parent out");
    }
    // Has no end of its own, so it runs until something stops it, which makes it the routine for
    // the cancellation tests.
    Routine forever() {
        for (;;) {
            co_await NextFrame{};
            note("tick");
        }
    }
    // Finishes without a single suspension, so awaiting it gives the parent nothing to wait for.
    Routine immediateChild() { co_return; }
    Routine parentOfImmediate() {
        co_await immediateChild();
        note("no wait");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    // Declared before host so that the Player is constructed before the first object is created.
    Player player;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
};

TEST_F(RoutineTest, WaitsResumeInTheirPhaseAndTime) {
    host->StartRoutine(host->frames());
    EXPECT_EQ(host->log, (std::vector<std::string>{"a@0"}));  // runs to its first wait at once
    player.Step();
    // One Step covers both waits: the next-frame wait resumes in frame 1, and the end-of-frame
    // wait reached there completes later in the same frame.
    EXPECT_EQ(host->log, (std::vector<std::string>{"a@0", "b@1", "c@1"}));

    host->log.clear();
    host->StartRoutine(host->seconds());
    player.StepFrames(2, 0.2f);  // 0.4 s
    EXPECT_EQ(host->log, (std::vector<std::string>{"start@1"}));
    // The third step brings the total to 0.6 s, past the 0.5 s wait, in frame 4.
    player.Step(0.2f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"start@1", "after 0.5s@4"}));

    // Scaled time does not move real-time waits.
    host->log.clear();
    Time::SetTimeScale(0.0f);
    host->StartRoutine(host->realtime());
    host->StartRoutine(host->seconds());
    player.StepFrames(3, 0.4f);
    // Three steps of 0.4 s reach 1.2 s of real time in frame 7, while the scaled wait has gained
    // nothing and stays at its start. The realtime routine logs nothing before its wait.
    EXPECT_EQ(host->log, (std::vector<std::string>{"start@4", "after 1s real@7"}));
}

TEST_F(RoutineTest, PredicatesAndNestedRoutines) {
    host->StartRoutine(host->until());
    player.StepFrames(3);
    EXPECT_TRUE(host->log.empty());
    host->flag = true;
    // The predicate is checked again as frames advance; after "until" the routine goes on to
    // WaitWhile, which holds as long as flag is still true.
    player.Step();
    EXPECT_EQ(host->log, (std::vector<std::string>{"until@4"}));
    host->flag = false;
    player.Step();
    EXPECT_EQ(host->log, (std::vector<std::string>{"until@4", "while@5"}));

    host->log.clear();
    host->StartRoutine(host->parent());
    // Awaiting child() runs it at once, up to its first wait, inside the StartRoutine call.
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent in@5", "child in@5"}));
    player.Step();
    player.Step();
    ASSERT_EQ(host->log.size(), 4u);
    EXPECT_EQ(host->log[2], "child out@6");
    // Only the text is compared, which leaves open in which of the two steps the parent resumes.
    EXPECT_EQ(host->log[3].substr(0, 10), "parent out");

    host->log.clear();
    host->StartRoutine(host->parentOfImmediate());
    EXPECT_EQ(host->log, (std::vector<std::string>{"no wait@7"}));
}

TEST_F(RoutineTest, HandlesStopAndAwait) {
    RoutineHandle h = host->StartRoutine(host->forever());
    player.StepFrames(2);
    EXPECT_TRUE(h.running());
    h.Stop();
    EXPECT_FALSE(h.running());
    player.StepFrames(2);
    // One tick per frame before the stop and none in the two frames after it.
    EXPECT_EQ(host->log.size(), 2u);
    EXPECT_EQ(RoutineScheduler::instance().Count(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentOrObject) {
    RoutineHandle a = host->StartRoutine(host->forever());
    RoutineHandle nested = host->StartRoutine(host->parent());
    player.Step();
    // Takes effect at once: the handles are checked without a Step in between.
    host->gameObject().SetActive(false);
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(nested.running());
    const auto ticks = host->log.size();
    host->gameObject().SetActive(true);
    player.StepFrames(3);
    EXPECT_EQ(host->log.size(), ticks);  // reactivation does not restart them

    // Starting on an inactive object is refused.
    host->gameObject().SetActive(false);
    // A refused start returns a handle that converts to false.
    EXPECT_FALSE(host->StartRoutine(host->forever()));
    host->gameObject().SetActive(true);

    RoutineHandle b = host->StartRoutine(host->forever());
    Object::Destroy(host);
    EXPECT_TRUE(b.running());  // destruction is deferred to the end of the frame
    player.Step();
    EXPECT_FALSE(b.running());
    EXPECT_EQ(RoutineScheduler::instance().Count(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    RoutineHandle h = host->StartRoutine(host->forever());
    host->SetEnabled(false);
    player.StepFrames(2);
    EXPECT_TRUE(h.running());
    // Both frames ticked, unlike with SetActive(false), which ends the routines.
    EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(RoutineTest, OneEndOfFrameWaitObjectServesEveryone) {
    // Both routines await this one object in the same frame; neither wait may displace the other.
    static const WaitForEndOfFrame shared;
    struct User : Component {
        int frames = 0;
        Routine run() {
            for (int i = 0; i < 3; ++i) {
                co_await shared;
                ++frames;
            }
        }
    };
    auto* u1 = GameObject::Create("U1")->AddComponent<User>();
    auto* u2 = GameObject::Create("U2")->AddComponent<User>();
    u1->StartRoutine(u1->run());
    u2->StartRoutine(u2->run());
    // Two of the three waits complete, so both routines are still suspended when the counts are
    // compared.
    player.StepFrames(2);
    EXPECT_EQ(u1->frames, 2);
    EXPECT_EQ(u2->frames, 2);
}

}  // namespace
