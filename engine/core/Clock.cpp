/*
 * Serves the time from an optional fixed value shared by all callers, falling back to the system
 * clock while it is empty.
 */
#include "engine/core/Clock.hpp"

namespace Halvorn::engine {

namespace {
std::optional<Clock::TimePoint>& fixed() {
    static std::optional<Clock::TimePoint> t;
    return t;
}
}  // namespace

Clock::TimePoint Clock::UtcNow() {
    if (fixed()) return *fixed();
    return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
}

void Clock::SetUtcNow(TimePoint t) {
    fixed() = t;
}

void Clock::Advance(std::chrono::duration<double> d) {
    // Has no effect on the system clock. Rounds to the nearest tick, so 0.016 seconds adds
    // 160,000.
    if (fixed()) *fixed() += std::chrono::round<Ticks>(d);
}

void Clock::UseSystemClock() {
    fixed().reset();
}

bool Clock::IsFixed() {
    return fixed().has_value();
}

Clock::TimePoint Clock::FromCivil(int year, unsigned month, unsigned day, unsigned hour,
                                  unsigned minute, unsigned second, int64_t ticks) {
    using namespace std::chrono;
    sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // Time fields are added as durations, so hour 24 carries into the next day.
    return time_point_cast<Ticks>(date) + hours{hour} + minutes{minute} + seconds{second} +
           Ticks{ticks};
}

}  // namespace Halvorn::engine
