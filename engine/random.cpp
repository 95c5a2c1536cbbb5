/*
 * Turns the raw 32-bit output of one Mersenne Twister into bounded integers, floats and points.
 * Each draw advances the shared gen_, so results depend on the seed and on the order of calls.
 */
#include "engine/random.h"

namespace engine {

uint64_t EntropySeed() {
    std::random_device device;
    // Never 0, so a logged seed always reads as a real one.
    const uint64_t seed = (uint64_t{device()} << 32) ^ device();
    return seed == 0 ? 1 : seed;
}

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    gen_.seed(seq);
}

// The bound must not be 0; Range ensures this. For bound 10 the limit is 4294967290, a multiple of
// 10, and the few draws from there up are repeated so that no remainder is favoured.
uint32_t Random::Below(uint32_t bound) {
    // Rejection sampling on the top of the 32-bit range.
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);
    uint32_t r;
    do {
        r = static_cast<uint32_t>(gen_());
    } while (r >= limit);
    return r % bound;
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracted in 64 bits, as the span can exceed int32_t.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int32_t>(minInclusive + static_cast<int64_t>(Below(span)));
}

float Random::Value() {
    // The top 24 bits fit a float exactly; the largest result is 16777215/16777216, still below 1.
    return static_cast<float>(static_cast<uint32_t>(gen_()) >> 8) * (1.f / 16777216.f);
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 p{Value() * 2.f - 1.f, Value() * 2.f - 1.f, Value() * 2.f - 1.f};
        if (Dot(p, p) <= 1.f) return p;
    }
}

}  // namespace engine
