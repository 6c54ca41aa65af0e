// The video player driven by explicit frames: preparation completes on a later frame, playback
// advances with frame time, and the end of the clip is reported once (or once per lap).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/VideoPlayer.hpp"

#include <memory>
#include <string>
#include <vector>

using namespace Halvorn::engine;

namespace {

constexpr float kStep = 0.25f;

// A player whose notifications are written down with the frame they came in.
class VideoPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        video = GameObject::Create("Video")->AddComponent<VideoPlayer>();
        video->prepareCompleted.Subscribe([this](VideoPlayer&) { note("prepared"); });
        video->started.Subscribe([this](VideoPlayer&) { note("started"); });
        video->loopPointReached.Subscribe([this](VideoPlayer& p) {
            note("end");
            EXPECT_EQ(&p, video);
        });
    }
    void note(const std::string& what) {
        journal.push_back(what + "@" + std::to_string(Time::frameCount()));
    }

    Player player;
    VideoPlayer* video = nullptr;
    std::shared_ptr<const VideoClip> clip = std::make_shared<VideoClip>("scan", 1.0, 512, 512);
    std::vector<std::string> journal;
};

struct EndCase {
    bool looping;
    std::vector<std::string> journal;  // after 10 frames of 0.25 s
    bool playingAtTheEnd;
    double timeAtTheEnd;
};

class VideoPlayerEndTest : public VideoPlayerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(VideoPlayerEndTest, PrepareThenPlayThenEndAfterTheClipLength) {
    const EndCase& c = GetParam();
    video->isLooping = c.looping;
    video->SetClip(clip);
    video->prepareCompleted.Subscribe([this](VideoPlayer& p) {
        EXPECT_EQ(&p, video);
        p.Play();
    });
    video->Prepare();
    EXPECT_FALSE(video->isPrepared()) << "preparation never completes at once";
    player.Step(kStep);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_EQ(video->time(), 0.0) << "time is 0 in the frame playback starts";
    player.StepFrames(9, kStep);
    EXPECT_EQ(journal, c.journal);
    EXPECT_EQ(video->isPlaying(), c.playingAtTheEnd);
    EXPECT_DOUBLE_EQ(video->time(), c.timeAtTheEnd);
}

// Prepared in frame 1 and started there at time 0; 0.25 s a frame from frame 2 on reaches the 1 s
// end in frame 5.
INSTANTIATE_TEST_SUITE_P(
    OneShotAndLooping, VideoPlayerEndTest,
    ::testing::Values(EndCase{false, {"prepared@1", "started@1", "end@5"}, false, 1.0},
                      EndCase{true, {"prepared@1", "started@1", "end@5", "end@9"}, true, 0.25}));

TEST_F(VideoPlayerTest, PlayWithoutPrepareStartsRightAfterPreparing) {
    video->SetClip(clip);
    video->Play();
    EXPECT_FALSE(video->isPlaying());
    player.StepFrames(2, kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"prepared@1", "started@1"}));
    EXPECT_DOUBLE_EQ(video->time(), 0.25);

    // Once ended, Play starts again from the beginning without preparing again.
    player.StepFrames(3, kStep);
    EXPECT_FALSE(video->isPlaying());
    journal.clear();
    video->Play();
    EXPECT_EQ(journal, (std::vector<std::string>{"started@5"}));
    EXPECT_EQ(video->time(), 0.0);
}

TEST_F(VideoPlayerTest, StopAndNewClipsDropThePreparation) {
    video->SetClip(clip);
    video->Prepare();
    player.Step(kStep);
    ASSERT_TRUE(video->isPrepared());

    // Another clip: unprepared, and a preparation asked for before the swap never completes.
    video->Prepare();
    video->SetClip(std::make_shared<VideoClip>("checkmark", 0.5));
    player.StepFrames(3, kStep);
    EXPECT_FALSE(video->isPrepared());
    EXPECT_EQ(journal, (std::vector<std::string>{"prepared@1"}));

    // Preparing an already prepared player answers again on a later frame.
    video->Prepare();
    player.Step(kStep);
    video->Prepare();
    player.Step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"prepared@1", "prepared@5", "prepared@6"}));

    video->Play();
    player.Step(kStep);
    video->Stop();
    EXPECT_FALSE(video->isPlaying());
    EXPECT_FALSE(video->isPrepared());
    EXPECT_EQ(video->time(), 0.0);
}

TEST_F(VideoPlayerTest, WithoutAClipNothingHappensButAWarning) {
    LogCapture cap;
    video->Prepare();
    video->Play();
    player.StepFrames(2, kStep);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(cap.lines().size(), 2u);
    for (const LogLine& line : cap.lines()) EXPECT_EQ(line.level, LogLevel::Warning);
}

TEST_F(VideoPlayerTest, AnInactivePlayerStandsStill) {
    video->SetClip(clip);
    video->Play();
    player.StepFrames(2, kStep);
    video->gameObject().SetActive(false);
    player.StepFrames(4, kStep);
    EXPECT_DOUBLE_EQ(video->time(), 0.25);
    video->gameObject().SetActive(true);
    player.StepFrames(3, kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"prepared@1", "started@1", "end@9"}));
}

}  // namespace
