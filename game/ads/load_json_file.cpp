#include "game/ads/load_json_file.h"

#include "engine/files.h"
#include "engine/json_depth.h"
#include "engine/json_error.h"
#include "engine/log.h"
#include "engine/world.h"

namespace Ad::Tool {

namespace {

// The file's text goes to the log as it was read, but one log line stays readable: a longer
// text is cut after its first kilobyte (at a character boundary) and its size is told.
constexpr size_t kMaxLoggedBytes = 1024;

std::string LoggedText(const std::string& text) {
    if (text.size() <= kMaxLoggedBytes) return text;
    size_t cut = kMaxLoggedBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a character
    return text.substr(0, cut) + "... [" + std::to_string(text.size()) + " bytes; the first " +
           std::to_string(cut) + " shown]";
}

}  // namespace

void LoadJsonFile::Awake() {
    SingletonMono<LoadJsonFile>::Awake();
    engine::GameObject* root = &gameObject();
    while (root->Parent())
        root = root->Parent();
    world().DontDestroyOnLoad(*root);
}

void LoadJsonFile::InitJson(const std::string& fileName, std::function<void()> action,
                            std::function<void()> onFailed) {
    const std::string path = world().files().ReadOnlyDir() + "/AdIDText/" + fileName + ".json";
    StartSequence(ReadFile(path, std::move(action), std::move(onFailed)));
}

engine::Sequence LoadJsonFile::ReadFile(std::string path, std::function<void()> action,
                                        std::function<void()> onFailed) {
    const auto request = world().files().ReadAsync(path, world().time().frameCount);
    while (!request->IsDone())
        co_await engine::NextFrame{};
    if (!request->Error().empty()) {
        engine::Log::Write(request->Error());
        if (onFailed) onFailed();
        co_return;
    }
    if (engine::JsonNestingDepth(request->Text()) > engine::kJsonMaxNesting) {
        engine::Log::Write("cannot parse " + path + ": nested deeper than " +
                           std::to_string(engine::kJsonMaxNesting) + " levels");
        if (onFailed) onFailed();
        co_return;
    }
    // Read without an exception (the page cannot catch one); a fault is told in the parser's
    // own words.
    auto parsed = nlohmann::ordered_json::parse(request->Text(), nullptr, false);
    if (parsed.is_discarded()) {
        engine::Log::Write("cannot parse " + path + ": " + engine::JsonParseError(request->Text()));
        if (onFailed) onFailed();
        co_return;
    }
    jsonData = std::move(parsed);
    engine::Log::Write("json内容：" + LoggedText(request->Text()));
    if (action) action();
}

}  // namespace Ad::Tool
