// The animator driven by explicit frames: events fire once when the playhead reaches them, in the
// direction of play; bool parameters pick states; events report the speed of their state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Animator.hpp"

#include <string>
#include <vector>

using namespace Halvorn::engine;

namespace {

constexpr float kStep = 0.25f;

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override { animator = GameObject::Create("Panel")->AddComponent<Animator>(); }
    // Adds events at 0, 0.5 and 1 of the state, each writing its name and frame down.
    void addMarks(const std::string& state) {
        for (const auto& [name, t] : {std::pair{"start", 0.0f}, {"mid", 0.5f}, {"end", 1.0f}}) {
            animator->AddEvent(state, name, t, [this](const AnimationEvent& e) {
                journal.push_back(e.name + "@" + std::to_string(Time::frameCount()));
            });
        }
    }

    Player player;
    Animator* animator = nullptr;
    std::vector<std::string> journal;
};

struct SpeedCase {
    float animatorSpeed;
    float stateSpeed;
    std::vector<std::string> journal;  // over 8 frames of 0.25 s of a 1 s state
};

class AnimatorSpeedTest : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimatorSpeedTest, EventsFireOnceWhenThePlayheadReachesThem) {
    const SpeedCase& c = GetParam();
    animator->AddState("Idle", 1.0f);
    animator->AddState("Clip", 1.0f, c.stateSpeed);
    addMarks("Clip");
    animator->speed = c.animatorSpeed;
    animator->Play("Clip");
    EXPECT_TRUE(animator->IsInState("Clip"));
    player.StepFrames(8, kStep);
    EXPECT_EQ(journal, c.journal);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, AnimatorSpeedTest,
    ::testing::Values(
        // The start fires in the first step; 0.5 is reached in frame 2, the end in frame 4.
        SpeedCase{1.0f, 1.0f, {"start@1", "mid@2", "end@4"}},
        // Twice as fast: frame 1 covers 0..0.5.
        SpeedCase{2.0f, 1.0f, {"start@1", "mid@1", "end@2"}},
        // A state played backwards runs from its end to its start.
        SpeedCase{1.0f, -1.0f, {"end@1", "mid@2", "start@4"}},
        // Half speed: the end is reached after 2 s, in frame 8.
        SpeedCase{0.5f, 1.0f, {"start@1", "mid@4", "end@8"}},
        // Held: only the event at the start fires, once.
        SpeedCase{0.0f, 1.0f, {"start@1"}}));

TEST_F(AnimatorTest, LoopingStateFiresItsEventsOncePerLap) {
    animator->AddState("Blink", 1.0f, 1.0f, true);
    animator->AddEvent("Blink", "half", 0.5f, [this](const AnimationEvent&) {
        journal.push_back(std::to_string(Time::frameCount()));
    });
    player.StepFrames(10, kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"2", "6", "10"}));

    // A step of many laps at once wraps a bounded number of times and stays in the state.
    journal.clear();
    animator->Advance(3.0f);
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_TRUE(animator->IsInState("Blink"));
}

TEST_F(AnimatorTest, BoolParametersPickStatesAndEventsReportTheirStateSpeed) {
    animator->AddState("Folded", 0.5f);
    animator->AddState("Fold", 0.5f, 1.0f);
    animator->AddState("Unfold", 0.5f, -1.0f);
    animator->AddBoolTransition("unfold", true, "Unfold");
    std::vector<std::pair<std::string, float>> seen;
    auto record = [&](const AnimationEvent& e) { seen.emplace_back(e.stateName, e.stateSpeed); };
    animator->AddEvent("Fold", "done", 1.0f, record);
    animator->AddEvent("Unfold", "done", 0.0f, record);

    EXPECT_FALSE(animator->GetBool("unfold"));
    player.Step(kStep);
    EXPECT_TRUE(animator->IsInState("Folded"));  // the default state

    animator->SetBool("unfold", true);
    EXPECT_TRUE(animator->GetBool("unfold"));
    player.StepFrames(4, kStep);
    EXPECT_TRUE(animator->IsInState("Unfold"));
    EXPECT_EQ(animator->normalizedTime(), 0.0f);

    // Setting false does not leave Unfold by itself; a transition for false does.
    animator->SetBool("unfold", false);
    player.Step(kStep);
    EXPECT_TRUE(animator->IsInState("Unfold"));
    animator->AddBoolTransition("unfold", false, "Fold");
    player.StepFrames(4, kStep);
    EXPECT_TRUE(animator->IsInState("Fold"));
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::string, float>>{{"Unfold", -1.0f}, {"Fold", 1.0f}}));
}

TEST_F(AnimatorTest, PlayRestartsOnlyOnRequestAndAHandlerMayChangeState) {
    animator->AddState("A", 1.0f);
    animator->AddState("B", 1.0f);
    addMarks("A");
    animator->Play("A");
    player.StepFrames(2, kStep);  // start, mid
    animator->Play("A");          // already there: carries on
    player.StepFrames(2, kStep);  // end in frame 4
    animator->Play("A", 0.25f);   // from 0.25: mid and end again, not start
    player.StepFrames(4, kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"start@1", "mid@2", "end@4", "mid@5", "end@7"}));

    // An event that switches state stops the events after it in the same step.
    journal.clear();
    animator->AddEvent("B", "jump", 0.0f, [this](const AnimationEvent&) { animator->Play("A"); });
    animator->AddEvent("B", "after", 0.0f,
                       [this](const AnimationEvent&) { journal.push_back("after"); });
    animator->Play("B");
    player.Step(kStep);
    EXPECT_TRUE(animator->IsInState("A"));
    EXPECT_TRUE(journal.empty());
}

TEST_F(AnimatorTest, DisablingForgetsParametersAndStateUnlessKept) {
    animator->AddState("Idle", 1.0f);
    animator->AddState("Blink", 1.0f, 1.0f, true);
    animator->AddBoolTransition("blink", true, "Blink");
    animator->SetBool("blink", true);
    player.Step(kStep);
    ASSERT_TRUE(animator->IsInState("Blink"));

    animator->gameObject().SetActive(false);
    animator->gameObject().SetActive(true);
    EXPECT_FALSE(animator->GetBool("blink"));
    player.Step(kStep);
    EXPECT_TRUE(animator->IsInState("Idle"));

    animator->keepAnimatorStateOnDisable = true;
    animator->SetBool("blink", true);
    player.Step(kStep);
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->GetBool("blink"));
    EXPECT_TRUE(animator->IsInState("Blink"));
}

TEST_F(AnimatorTest, UnknownStatesAreRefusedWithAWarning) {
    animator->AddState("Idle", 1.0f);
    LogCapture cap;
    animator->Play("Nope");
    animator->AddEvent("Nope", "e", 0.5f);
    animator->AddBoolTransition("p", true, "Nope");
    animator->AddState("Idle", 2.0f);
    EXPECT_EQ(cap.lines().size(), 4u);
    player.Step(kStep);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

}  // namespace
