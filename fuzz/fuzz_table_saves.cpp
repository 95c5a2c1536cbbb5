// The tables carried through to the save files. The input is a task table, a NUL byte and an
// equipment table (without a NUL, a small equipment table of our own). The game loads them as
// at start-up, its player state builds the default documents from what loaded and writes them;
// then its first tasks are settled. Each document must serialize without an exception, and every
// file written must read back as its document.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/backend/headless/headless.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/config/config_manager.h"
#include "game/player/player_info.h"
#include "game/player/save_documents.h"

namespace {

constexpr std::string_view kEquipTable =
    "caption\nEquipName,ID,EquipIcon\nchick,2001,a&b\nsprout,2002,c|d|e\nhoe,2003,f\n";
// Settling writes the task file once per task; a few dozen tasks cover every reward branch.
constexpr size_t kTasksSettled = 48;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_table_saves: %s\n", what.c_str());
    std::abort();
}

// A data folder of our own for the whole run, emptied before each input and removed at exit.
// In memory where the system has such a folder: every save is flushed to the disk, which would
// otherwise bound the run to a few dozen inputs a second.
struct Folder {
    std::string path;
    Folder() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        path = (base / "ff-fuzz-table-saves-XXXXXX").string();
        if (!mkdtemp(path.data())) Fail("cannot make a data folder");
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& DataFolder() {
    static const Folder folder;
    return folder.path;
}

void EmptyFolder(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

template <class Doc>
void MustSerialize(const Doc& doc) {
    std::string text;
    try {
        text = save::Serialize(doc);
    } catch (const std::exception& e) {
        Fail(std::string("serializing ") + Doc::kFileName + " threw: " + e.what());
    }
    Doc again;
    std::string reason;
    if (save::Parse(text, again, reason) != save::ReadStatus::Ok)
        Fail(std::string(Doc::kFileName) + " does not read back: " + reason);
    if (save::Serialize(again) != text) Fail(std::string(Doc::kFileName) + " reads back changed");
}

template <class Doc>
void FileReadsBack(const std::string& folder) {
    const auto text = engine::ReadWholeFile(folder + "/" + Doc::kFileName);
    if (!text) return;  // not written: nothing to read
    Doc doc;
    std::string reason;
    if (save::Parse(*text, doc, reason) != save::ReadStatus::Ok)
        Fail(std::string("file ") + Doc::kFileName + " does not read back: " + reason);
}

void CheckDocuments(playerInfo& p, const std::string& folder) {
    MustSerialize(p.playerList);
    MustSerialize(p.tanskList);
    MustSerialize(p.oneEquipList);
    MustSerialize(p.otherEquipList);
    FileReadsBack<PlayerList>(folder);
    FileReadsBack<TanskList>(folder);
    FileReadsBack<OneEquipList>(folder);
    FileReadsBack<OtherEquipList>(folder);
}

void Run(std::string_view tasks, std::string_view equips) {
    const std::string& folder = DataFolder();
    EmptyFolder(folder);
    engine::WorldConfig config;
    config.writableDir = folder;
    engine::World world(config);
    engine::HeadlessBackend loop(world);
    engine::Template tpl{
        "GameData", [&](engine::GameObject& root) {
            auto& c = root.world().CreateObject("ConfigManager", &root).Add<ConfigManager>();
            c.csvTaskInfo = {"TaskInfo", std::string(tasks)};
            c.csvEquipInfo = {"EquipInfo", std::string(equips)};
            root.world().CreateObject("playerInfo", &root).Add<playerInfo>();
        }};
    try {
        world.Instantiate(tpl, nullptr);
        loop.Step();  // the documents are built from the tables and written
    } catch (const std::exception& e) {
        Fail(std::string("start-up threw: ") + e.what());
    }
    playerInfo& p = *playerInfo::Instance();
    CheckDocuments(p, folder);

    auto& records = p.GetAllTaskListData();
    for (size_t i = 0; i < records.size() && i < kTasksSettled; ++i)
        records[i].isAchieveTansk = true;
    try {
        p.TaskCloseAnAccount();
    } catch (const std::exception& e) {
        Fail(std::string("settlement threw: ") + e.what());
    }
    CheckDocuments(p, folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetEcho(false), true);
    (void)quiet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    if (nul == std::string_view::npos)
        Run(input, kEquipTable);
    else
        Run(input.substr(0, nul), input.substr(nul + 1));
    return 0;
}
