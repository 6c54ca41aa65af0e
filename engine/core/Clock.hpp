#pragma once
// The current UTC date and time. The module never reads the wall clock itself: it asks this
// service, which tests and the simulator set to a fixed or advancing time.

#include <chrono>
#include <cstdint>
#include <optional>

namespace Halvorn::engine {

class Clock {
  public:
    // 100-nanosecond ticks, the resolution of the record names built from the time.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, Ticks>;

    static TimePoint UtcNow();
    // Fixes the time that UtcNow returns; Advance moves it (the player advances it with game frames
    // when a fixed time is set).
    static void SetUtcNow(TimePoint t);
    static void Advance(std::chrono::duration<double> d);
    // Back to the system clock.
    static void UseSystemClock();
    static bool IsFixed();

    // Builds a time point from calendar fields (UTC); fraction in ticks (0..9,999,999).
    static TimePoint FromCivil(int year, unsigned month, unsigned day, unsigned hour,
                               unsigned minute, unsigned second, int64_t ticks = 0);
};

}  // namespace Halvorn::engine
