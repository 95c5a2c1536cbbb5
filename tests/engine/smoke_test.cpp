/*
 * One step of a default world must leave its frame count at 1.
 */
#include <gtest/gtest.h>
#include "engine/world.h"
TEST(Smoke, World) { engine::World w; w.Step(1.f/60); EXPECT_EQ(w.time().frameCount, 1); }
