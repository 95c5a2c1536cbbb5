// The data folder in a browser: Emscripten's file system in memory, kept in IndexedDB. Every
// change to a file (an atomic save, a file moved aside or removed) is followed by a flush to
// IndexedDB, and so is the page going to the background, so that closing the tab loses at
// most the move being made. One tab writes the folder: a newer tab of the game takes it over
// and the older one stops writing (web_library.js).
#pragma once

#include <functional>
#include <string>

namespace engine::web {

/// Mounts IndexedDB at the folder and calls ready(true) once the files it kept are there;
/// ready(false) when the browser refuses storage (private mode, storage switched off, no
/// quota): the folder then lives in memory for this visit only.
void MountLastingFolder(const std::string& folder, std::function<void(bool lasting)> ready);
/// Whether the folder is kept by the browser.
bool FolderLasting();
/// Writes what changed to IndexedDB (asynchronously; flushes asked for meanwhile fold into
/// one more). Nothing where the folder is not kept.
void FlushLastingFolder();
/// Called after a flush the browser refused: what was saved since is not kept. Each failure
/// is logged.
void OnFlushFailed(std::function<void()> failed);
/// Called once when a newer tab has taken the folder over: this tab never writes it again.
void OnTakenOver(std::function<void()> takenOver);

}  // namespace engine::web
