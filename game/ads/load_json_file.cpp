#include "game/ads/load_json_file.h"

#include "engine/json_depth.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/world.h"

namespace Ad::Tool {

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
    try {
        jsonData = nlohmann::ordered_json::parse(request->Text());
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Write("cannot parse " + path + ": " + e.what());
        if (onFailed) onFailed();
        co_return;
    }
    engine::Log::Write("json内容：" + request->Text());
    if (action) action();
}

}  // namespace Ad::Tool
