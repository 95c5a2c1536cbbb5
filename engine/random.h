// Seeded random numbers. Game code draws only from the world's generator, so a run is
// reproducible from its seed.
#pragma once

#include <cstdint>
#include <random>

#include "engine/math.h"

namespace engine {

/// A fresh seed from the platform's entropy, for a player's game: every launch deals another
/// board. Runs that must be replayed take a given seed instead.
uint64_t EntropySeed();

class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t SeedValue() const { return seed_; }

    /// Uniform integer in [minInclusive, maxExclusive); answers minInclusive for an empty range.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    /// Uniform float in [0, 1).
    float Value();
    /// Uniform point inside the unit sphere.
    Vec3 InsideUnitSphere();

  private:
    // Unbiased bounded draw, identical on every standard library (unlike the distributions).
    uint32_t Below(uint32_t bound);

    uint64_t seed_ = 1;
    std::mt19937 gen_;
};

}  // namespace engine
