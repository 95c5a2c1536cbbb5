#include "engine/clock.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace engine {

namespace {

bool LeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

// A run of exactly n ASCII digits.
bool Digits(std::string_view s, int& out) {
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return !s.empty();
}

}  // namespace

std::string CalendarDate::ToString() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

bool CalendarDate::IsValid() const {
    return year >= 1970 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

std::optional<CalendarDate> CalendarDate::Parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    CalendarDate d;
    if (!Digits(text.substr(0, 4), d.year) || !Digits(text.substr(5, 2), d.month) ||
        !Digits(text.substr(8, 2), d.day))
        return std::nullopt;
    if (!d.IsValid()) return std::nullopt;
    return d;
}

CalendarDate Clock::Today() const {
    return fixed_ ? *fixed_ : SystemToday();
}

void Clock::Fix(const CalendarDate& date) {
    if (!date.IsValid())
        throw std::invalid_argument("Clock::Fix: " + date.ToString() + " is no calendar day");
    fixed_ = date;
}

CalendarDate Clock::SystemToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    CalendarDate d;
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    // A platform clock set before 1970 or past 9999 gives the first day rather than no day.
    return d.IsValid() ? d : CalendarDate{};
}

}  // namespace engine
