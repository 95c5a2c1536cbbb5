// Small platform questions of the advertising subsystem.
#pragma once

#include "game/core/singleton.h"

namespace Ad::Tool {

class AdTool : public SingletonClass<AdTool> {
  public:
    /// True when the running world's network is reachable through the carrier's data network
    /// or a local network; false when it is not reachable or no world runs.
    bool IsNetwork() const;
};

}  // namespace Ad::Tool
