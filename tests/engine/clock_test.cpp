// The wall clock: calendar dates read and written as "YYYY-MM-DD", the platform's date, and a
// fixed date that stays whatever the frames do.
#include "engine/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "engine/world.h"

namespace {

struct DateCase {
    const char* text;
    bool valid;
};

class DateText : public testing::TestWithParam<DateCase> {};

TEST_P(DateText, ParsesExactlyTheRealDays) {
    const DateCase c = GetParam();
    const auto date = engine::CalendarDate::Parse(c.text);
    EXPECT_EQ(date.has_value(), c.valid) << c.text;
    if (date) {
        EXPECT_EQ(date->ToString(), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateText,
    testing::Values(
        DateCase{"2025-01-01", true}, DateCase{"2024-02-29", true}, DateCase{"2000-02-29", true},
        DateCase{"1900-02-28", false}, DateCase{"2100-02-29", false}, DateCase{"2025-02-29", false},
        DateCase{"2025-04-31", false}, DateCase{"2025-12-31", true}, DateCase{"2025-13-01", false},
        DateCase{"2025-00-10", false}, DateCase{"2025-01-00", false}, DateCase{"1969-12-31", false},
        DateCase{"9999-12-31", true}, DateCase{"2025-1-01", false}, DateCase{"2025/01/01", false},
        DateCase{"+025-01-01", false}, DateCase{"2025-01-01 ", false}, DateCase{"", false}));

TEST(Clock, AFixedDateStaysThroughFramesAndTheSystemDateIsToday) {
    engine::World world;
    const engine::CalendarDate system = world.clock().Today();
    EXPECT_FALSE(world.clock().IsFixed());
    EXPECT_TRUE(system.IsValid());
    // The platform's local date, read here the same way a player's machine shows it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ASSERT_TRUE(localtime_r(&now, &local));
    const engine::CalendarDate expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    // Midnight may pass between the two reads.
    if (!(system == expected)) {
        EXPECT_EQ(engine::Clock::SystemToday(), expected);
    }

    world.clock().Fix({2031, 7, 9});
    for (int i = 0; i < 120; ++i)
        world.Step(1.f / 60.f);
    EXPECT_TRUE(world.clock().IsFixed());
    EXPECT_EQ(world.clock().Today().ToString(), "2031-07-09");
    world.clock().UseSystem();
    EXPECT_FALSE(world.clock().IsFixed());
    EXPECT_TRUE(world.clock().Today().IsValid());
}

TEST(Clock, RefusesToBeFixedToADayThatDoesNotExist) {
    engine::Clock clock;
    EXPECT_THROW(clock.Fix({2025, 2, 30}), std::invalid_argument);
    EXPECT_FALSE(clock.IsFixed());
}

}  // namespace
