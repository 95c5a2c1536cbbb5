/*
 * Has one test that passes once the test program runs.
 */
#include <gtest/gtest.h>
TEST(GameSmoke, Builds) { SUCCEED(); }
