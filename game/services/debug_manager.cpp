#include "game/services/debug_manager.h"

#include "engine/log.h"

void DebugManager::MyDebug(std::string_view str) const {
    if (isOpenDebug) engine::Log::Write(str);
}
