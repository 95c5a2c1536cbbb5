#include "engine/backend/web/web_storage.h"

#include <emscripten/emscripten.h>

#include "engine/files.h"
#include "engine/log.h"

extern "C" {
// web_library.js
void ffw_storage_mount(const char* folder);
void ffw_storage_flush();
}

namespace engine::web {

namespace {

struct Storage {
    std::string folder;
    std::function<void(bool)> ready;
    std::function<void()> failed;
    std::function<void()> takenOver;
    bool lasting = false;
    bool wasTakenOver = false;
};

Storage& TheStorage() {
    static Storage storage;
    return storage;
}

}  // namespace

void MountLastingFolder(const std::string& folder, std::function<void(bool lasting)> ready) {
    Storage& s = TheStorage();
    s.folder = folder;
    s.ready = std::move(ready);
    ffw_storage_mount(folder.c_str());
}

bool FolderLasting() {
    return TheStorage().lasting;
}

void FlushLastingFolder() {
    if (TheStorage().lasting) ffw_storage_flush();
}

void OnFlushFailed(std::function<void()> failed) {
    TheStorage().failed = std::move(failed);
}

void OnTakenOver(std::function<void()> takenOver) {
    Storage& s = TheStorage();
    s.takenOver = std::move(takenOver);
    if (s.wasTakenOver && s.takenOver) s.takenOver();
}

}  // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void ffw_storage_ready(int ok) {
    using engine::Log;
    auto& s = engine::web::TheStorage();
    s.lasting = ok != 0;
    if (s.lasting) {
        Log::Write("data folder " + s.folder + " is kept in the browser's storage");
        engine::SetFileChangeObserver(
            [](const std::string&) { engine::web::FlushLastingFolder(); });
    } else {
        Log::Error("the browser refuses storage: " + s.folder +
                   " lives in memory and progress is not kept after this visit");
    }
    if (auto ready = std::move(s.ready)) ready(s.lasting);
}

EMSCRIPTEN_KEEPALIVE void ffw_storage_flush_failed() {
    engine::Log::Error(
        "the browser did not keep the data folder's latest changes (storage "
        "full or refused): they are tried again with the next save");
    auto& s = engine::web::TheStorage();
    if (s.failed) s.failed();
}

EMSCRIPTEN_KEEPALIVE void ffw_storage_log(const char* line, int error) {
    if (error)
        engine::Log::Error(line);
    else
        engine::Log::Write(line);
}

EMSCRIPTEN_KEEPALIVE void ffw_storage_taken_over() {
    auto& s = engine::web::TheStorage();
    if (s.wasTakenOver) return;
    s.wasTakenOver = true;
    if (s.takenOver) s.takenOver();
}
}
