// Steady frames of both experiences allocate nothing: 600 frames of a resumed 20-device rack with
// every pattern tracked, and of the access-point scene's Experience, once the world holds still.
//
// Frames that exchange something with the host (a request up and, in the next frame, its answer
// down: the access-point information every 5 seconds) are not steady: the answer is a new
// document, read into new records, and the simulator's host does its own work in the request's
// frame. They are told apart by the host's request observer and left out of the count, as are
// frames that add to the transcript.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/TrackingState.hpp"
#include "sim/AllocationCounter.hpp"
#include "sim/Scenario.hpp"
#include "sim/ScriptedHost.hpp"
#include "sim/Simulation.hpp"
#include "sim/SteadyScenes.hpp"

using Halvorn::Sim::AllocationCounter;
using Halvorn::Sim::Scenario;
using Halvorn::Sim::Simulation;
using Halvorn::Sim::SteadyScenes;

namespace {

constexpr int kFrames = 600;

struct Count {
    long allocations = 0;
    int quietFrames = 0;
    int firstAllocatingFrame = -1;
};

// Steps kFrames frames, counting the allocations of the frames that exchange nothing with the
// host and add nothing to the transcript.
Count countSteadyFrames(Simulation& sim) {
    Count count;
    // Shared with the observer, which stays with the host (and sees its requests at the scene's
    // unload) after this returns.
    struct Clock {
        int frame = 0;
        int lastRequestFrame = -2;
    };
    const auto clock = std::make_shared<Clock>();
    sim.host().AddRequestObserver(
        [clock](std::string_view, std::string_view) { clock->lastRequestFrame = clock->frame; });
    for (int& frame = clock->frame; frame < kFrames; ++frame) {
        const size_t before = sim.transcript().entries().size();
        AllocationCounter::Start();
        sim.player().Step(sim.scenario().frameSeconds);
        const long allocations = AllocationCounter::Stop();
        const bool exchange =
            frame == clock->lastRequestFrame || frame == clock->lastRequestFrame + 1;
        if (exchange || sim.transcript().entries().size() != before) continue;
        ++count.quietFrames;
        count.allocations += allocations;
        if (allocations > 0 && count.firstAllocatingFrame < 0) count.firstAllocatingFrame = frame;
    }
    return count;
}

TEST(SteadyFrames, ATwentyDeviceRackWithEveryPatternTrackedAllocatesNothing) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(SteadyScenes::StoredRack(20, scenario, error)) << error;
    Simulation sim(scenario, {});
    ASSERT_TRUE(sim.Start(error)) << error;
    ASSERT_TRUE(SteadyScenes::RunToExperience(sim, 40.0, error)) << error;

    int tracking = 0;
    for (Halvorn::engine::ARTrackedImage* image :
         Halvorn::engine::ImageTracking::Instance().trackables())
        if (image->trackingState() == Halvorn::engine::TrackingState::Tracking) ++tracking;
    ASSERT_EQ(tracking, 20) << "every pattern of the rack is tracked while the frames are counted";

    const Count count = countSteadyFrames(sim);
    EXPECT_EQ(count.quietFrames, kFrames)
        << "the rack's Experience exchanges nothing with the host";
    EXPECT_EQ(count.allocations, 0) << "first allocating frame: " << count.firstAllocatingFrame;
}

TEST(SteadyFrames, TheAccessPointExperienceAllocatesNothingBetweenItsHostExchanges) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(SteadyScenes::AccessPointVisit(scenario, error)) << error;
    Simulation sim(scenario, {});
    ASSERT_TRUE(sim.Start(error)) << error;
    ASSERT_TRUE(SteadyScenes::RunToExperience(sim, 40.0, error)) << error;

    const Count count = countSteadyFrames(sim);
    // Two answers of the 5-second poll in 10 s, each a request frame and an answer frame.
    EXPECT_GE(count.quietFrames, kFrames - 6);
    EXPECT_EQ(count.allocations, 0) << "first allocating frame: " << count.firstAllocatingFrame;
}

}  // namespace
