// Seeded random numbers and vector maths.
#include <cmath>
#include <set>
#include <vector>

#include "engine/math.h"
#include "engine/random.h"
#include "engine_test_support.h"

namespace {

using engine::Random;
using engine::Vec3;

std::vector<int> Draws(uint64_t seed, int n) {
    Random r(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.Range(0, 1000000));
    return out;
}

TEST(Random, SameSeedSameSequence) {
    EXPECT_EQ(Draws(42, 50), Draws(42, 50));
    EXPECT_NE(Draws(42, 50), Draws(43, 50));
    Random r(7);
    const auto first = r.Range(0, 1000000);
    r.Range(0, 10);
    r.Seed(7);
    EXPECT_EQ(r.Range(0, 1000000), first);
    EXPECT_EQ(r.SeedValue(), 7u);
}

struct RangeCase {
    int32_t lo, hi;
};

TEST(Random, RangeStaysWithinItsBoundsAndReachesBothEnds) {
    Random r(3);
    for (const RangeCase c :
         {RangeCase{0, 2}, RangeCase{-3, 4}, RangeCase{5, 6}, RangeCase{0, 7}}) {
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const int32_t v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);  // the maximum is exclusive
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo)) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(r.Range(4, 4), 4);  // empty range
    EXPECT_EQ(r.Range(4, 1), 4);
    for (int i = 0; i < 100; ++i) {
        const int32_t v = r.Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

TEST(Random, ValuesAndPointsInTheUnitSphere) {
    Random r(11);
    Vec3 sum{};
    bool outsideHalf = false;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LT(v, 1.f);
        const Vec3 p = r.InsideUnitSphere();
        ASSERT_LE(p.Magnitude(), 1.f + 1e-6f);
        if (p.Magnitude() > 0.5f) outsideHalf = true;
        sum += p;
    }
    EXPECT_TRUE(outsideHalf);
    EXPECT_LT((sum / 5000.f).Magnitude(), 0.05f);  // centred, in every direction
}

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual;
}

struct SlerpCase {
    Vec3 a, b;
    float t;
    Vec3 expected;
};

TEST(Vectors, SlerpTurnsTheDirectionAndLerpsTheLength) {
    const float s = std::sqrt(0.5f);
    const std::vector<SlerpCase> cases = {
        {{1, 0, 0}, {0, 1, 0}, 0.5f, {s, s, 0}},
        {{1, 0, 0}, {0, 3, 0}, 0.5f, {2 * s, 2 * s, 0}},  // length 1 -> 3: 2 halfway
        {{2, 0, 0}, {0, 0, 2}, 1.f / 3.f, {2 * std::cos(0.5235988f), 0, 2 * std::sin(0.5235988f)}},
        {{1, 0, 0}, {0, 1, 0}, 0.f, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, 1.f, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, -1.f, {1, 0, 0}},   // clamped
        {{1, 0, 0}, {0, 1, 0}, 2.f, {0, 1, 0}},    // clamped
        {{0, 2, 0}, {0, 4, 0}, 0.5f, {0, 3, 0}},   // same direction
        {{0, 0, 0}, {0, 4, 0}, 0.25f, {0, 1, 0}},  // from nothing
    };
    for (const auto& c : cases)
        ExpectNear(engine::Slerp(c.a, c.b, c.t), c.expected);

    // Opposite vectors: some half-turn, perpendicular halfway, length lerped.
    const Vec3 half = engine::Slerp({1, 0, 0}, {-3, 0, 0}, 0.5f);
    EXPECT_NEAR(half.Magnitude(), 2.f, 1e-5f);
    EXPECT_NEAR(half.x, 0.f, 1e-5f);
}

TEST(Vectors, LerpClampsAndDistanceMeasures) {
    ExpectNear(engine::Lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.25f), {0.5f, 1, 1.5f});
    ExpectNear(engine::Lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 1.5f), {2, 4, 6});
    ExpectNear(engine::Lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, -1.f), {0, 0, 0});
    ExpectNear(engine::LerpUnclamped(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 1.5f), {3, 6, 9});
    EXPECT_FLOAT_EQ(engine::Lerp(10.f, 20.f, 0.3f), 13.f);
    EXPECT_FLOAT_EQ(engine::Lerp(10.f, 20.f, 3.f), 20.f);
    EXPECT_FLOAT_EQ(engine::Distance({1, 2, 3}, {4, 6, 3}), 5.f);
    EXPECT_FLOAT_EQ(engine::Distance({1, 2, 3}, {1, 2, 3}), 0.f);
}

}  // namespace
