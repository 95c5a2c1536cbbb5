// The switchable debug log: diagnostic lines of the board, the tables, the save files, the
// task checks and the task tip. Lines reach the platform log only while the switch is on.
#pragma once

#include <string_view>

#include "game/core/singleton.h"

class DebugManager : public SingletonMono<DebugManager> {
  public:
    static constexpr const char* kTypeName = "DebugManager";

    /// On when constructed; a scene may switch it off.
    bool isOpenDebug = true;

    /// Writes the line to the platform log while isOpenDebug is on.
    void MyDebug(std::string_view str) const;
};
