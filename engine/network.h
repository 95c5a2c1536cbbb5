// Network reachability, read from the system and overridable (tests, automation).
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

enum class Reachability : int32_t { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Network {
  public:
    Reachability Reach() const;
    void Override(std::optional<Reachability> r) { override_ = r; }

    /// Reads the system: a network interface other than loopback that is up.
    static Reachability FromSystem();

  private:
    std::optional<Reachability> override_;
};

}  // namespace engine
