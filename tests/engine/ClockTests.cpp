// The UTC clock: fixed by tests and the simulator, it moves on with the frames the player runs.
#include "engine/core/Clock.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Time.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Halvorn::engine::Clock;

TEST(ClockTest, AFixedClockAdvancesWithTheRealTimeOfEveryFrame) {
    Halvorn::engine::Player player;
    const Clock::TimePoint start = Clock::FromCivil(2024, 3, 5, 7, 8, 9);
    Clock::SetUtcNow(start);
    Halvorn::engine::Time::SetTimeScale(0.5f);  // game time slowed: the clock follows the real time
    for (int i = 0; i < 2520; ++i) player.Step(1.0f / 60.0f);
    const auto elapsed = std::chrono::duration<double>(Clock::UtcNow() - start).count();
    EXPECT_NEAR(elapsed, 42.0, 1e-3);

    // Between frames it stands still.
    const Clock::TimePoint now = Clock::UtcNow();
    EXPECT_EQ(Clock::UtcNow(), now);
}

}  // namespace
