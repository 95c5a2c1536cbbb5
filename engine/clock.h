// The wall clock: today's calendar date in the player's time zone, for records that carry a
// date (a finished game in the ranking). Frame time (engine/time.h) drives everything that
// moves; this clock drives nothing. It can be fixed to a date, so that tests and scripted runs
// give the same output on any day.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31, within the month

    /// "YYYY-MM-DD".
    std::string ToString() const;
    /// A real day of the years 1970 to 9999.
    bool IsValid() const;
    /// "YYYY-MM-DD" naming a valid day; nothing otherwise.
    static std::optional<CalendarDate> Parse(std::string_view text);

    bool operator==(const CalendarDate&) const = default;
};

class Clock {
  public:
    /// The local date now: the platform's, or the fixed one.
    CalendarDate Today() const;
    /// From now on Today() answers this date (it must be valid).
    void Fix(const CalendarDate& date);
    /// Back to the platform's clock.
    void UseSystem() { fixed_.reset(); }
    bool IsFixed() const { return fixed_.has_value(); }

    /// The platform's local date.
    static CalendarDate SystemToday();

  private:
    std::optional<CalendarDate> fixed_;
};

}  // namespace engine
