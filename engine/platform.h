// What differs between the platforms the engine runs on. The engine's portable code calls these
// and names no platform itself; each platform has its file under engine/backend/platform/ that
// defines them, and the build compiles the one of the platform it targets (engine/CMakeLists.txt).
#pragma once

#include <string>

#include "engine/files.h"
#include "engine/network.h"

namespace engine::platform {

/// Shows one line of the log on the platform's console.
void ConsoleLine(const std::string& line);

/// The network as the system reports it.
Reachability SystemReachability();

/// Whether a thread may be asked for: a page built without threads has none to give.
bool MayStartThreads();

/// Writes bytes to a new or emptied file at path and flushes them to the disk. Returns 0, or the
/// errno of the step that failed; a file it opened and could not fill is removed.
int WriteFileDurably(const std::string& path, const std::string& bytes);
/// Flushes a folder's entries (a rename in it) to the disk, as far as the platform can; an empty
/// path is the current folder.
void SyncFolder(const std::string& folder);

/// Claims a folder for this process (FolderLock::Claim), never waiting: Owned with handle set to
/// what ReleaseFolder takes (or left at -1 where there is nothing to release), HeldElsewhere, or
/// Unavailable with error set.
FolderLock::Outcome ClaimFolder(const std::string& folder, int& handle, std::string& error);
/// Ends the claim whose handle ClaimFolder gave.
void ReleaseFolder(int handle);

}  // namespace engine::platform
