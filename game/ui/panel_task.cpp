#include "game/ui/panel_task.h"

#include <algorithm>

#include "engine/resources.h"
#include "game/board/eliminate_manager.h"
#include "game/config/config_manager.h"
#include "game/player/const_manager.h"
#include "game/player/player_info.h"
#include "game/ui/ui_kit.h"
#include "game/ui/ui_mangger.h"

TaskProgress ProgressOfTask(size_t position, const TaskInfoCfg& row) {
    using Kind = TaskProgress::Kind;
    auto* player = playerInfo::Instance();
    auto* board = EliminateManager::Instance();
    const auto p = static_cast<int32_t>(position);
    const auto in = [p](int32_t first, int32_t last) { return p >= first && p <= last; };
    if (in(ConstManager::TenEquipTaskStartIndex, ConstManager::TenEquipTaskEndIndex))
        return {Kind::WhiteTiles, board->WhiteSoilNumber(), row.CompoundEquipNumber()};
    if (in(ConstManager::OtherEquipTaskStartIndex, ConstManager::OtherEquipTaskEndIndex)) {
        // The check counts every tile of the board at the end of a refill.
        std::vector<engine::Link<SoilItemData>> tiles;
        for (int32_t x = 0; x < board->arrSoil.Cols(); ++x)
            for (int32_t y = 0; y < board->arrSoil.Rows(); ++y)
                tiles.push_back(board->arrSoil.LinkAt(x, y));
        return {Kind::OnBoard, player->CountEquipOfLevel(tiles, row.CompoundEquipLevel()),
                row.CompoundEquipNumber()};
    }
    if (in(ConstManager::ContinuousClearTaskStartIndex, ConstManager::ContinuousClearTaskEndIndex))
        return {Kind::OneTap, board->LargestGroupUpTo(row.ContinuousNumber()),
                row.ContinuousNumber()};
    if (in(ConstManager::ScoreTaskStartIndex, ConstManager::ScoreTaskEndIndex))
        return {Kind::Score, player->ScoreNumber(), row.TargetScore()};
    if (in(ConstManager::ClearNumberTaskStart, ConstManager::ClearNumberTaskEnd))
        return {Kind::Steps, player->StepNumber(), row.ClearNum()};
    // The completion task, last of the list: every task before it settled.
    const auto& records = player->GetAllTaskListData();
    if (records.size() >= 2 && position == records.size()) {
        const auto settled =
            std::count_if(records.begin(), records.end() - 1, [](const Task& t) { return t.isOK; });
        return {Kind::Settled, static_cast<int32_t>(settled),
                static_cast<int32_t>(records.size() - 1)};
    }
    return {};
}

std::string ProgressText(const TaskProgress& progress) {
    const char* caption = nullptr;
    switch (progress.kind) {
        case TaskProgress::Kind::None:
            return {};
        case TaskProgress::Kind::WhiteTiles:
            caption = "本局已合成";
            break;
        case TaskProgress::Kind::OnBoard:
            caption = "场上现有";
            break;
        case TaskProgress::Kind::OneTap:
            caption = "本局单次最多";
            break;
        case TaskProgress::Kind::Score:
            caption = "本局得分";
            break;
        case TaskProgress::Kind::Steps:
            caption = "本局步数";
            break;
        case TaskProgress::Kind::Settled:
            caption = "已完成成就";
            break;
    }
    return std::string(caption) + "：" + std::to_string(progress.have) + "/" +
           std::to_string(progress.need);
}

void TaskItem::SetTaskRequireDescriptionText(const std::string& str) {
    if (auto* t = TaskRequireDescriptionText.get()) t->text = "条件：" + str;
}

void TaskItem::SetTaskRewardDescriptionText(const std::string& str) {
    if (auto* t = TaskRewardDescriptionText.get()) t->text = "奖赏：" + str;
}

void TaskItem::SetTaskicon(const std::string& icon) {
    auto* image = taskIcon.get();
    if (!image) return;
    for (const auto& picture : world().resources().LoadSprites("TaskImg")) {
        if (picture->name != icon) continue;
        image->sprite = picture;
        image->SetNativeSize();
    }
}

void TaskItem::OpenTasked() {
    if (auto* mask = maskImage.get()) mask->gameObject().SetActive(false);
}

void TaskItem::SetProgress(const TaskProgress& progress) {
    auto* t = progressText.get();
    if (!t) return;
    t->text = ProgressText(progress);
    t->gameObject().SetActive(!t->text.empty());
}

void PanelTask::Start() {
    Hide();
}

void PanelTask::CreatNewTask() {
    engine::GameObject* parent = taskParentPos.get();
    if (!parent || !taskItemPrefab) return;
    for (const auto& child : parent->Children())
        world().Destroy(*child);
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    const auto& records = playerInfo::Instance()->GetAllTaskListData();
    for (size_t k = 0; k < rows.size(); ++k) {
        const TaskInfoCfg& row = *rows[k];
        engine::GameObject& clone = world().Instantiate(taskItemPrefab, parent);
        clone.transform().LocalScale({1.f, 1.f, 1.f});
        auto* item = clone.Get<TaskItem>();
        if (!item) continue;
        item->SetTaskID(row.ID());
        item->SetTaskRequireDescriptionText(row.TaskRequireDescription());
        item->SetTaskRewardDescriptionText(row.TaskRewardDescription());
        item->SetTaskicon(row.TaskIcon());
        // Records pair with rows by position, only as far as both lists go.
        if (k < records.size() && records[k].isOK && records[k].tanskID == row.ID())
            item->OpenTasked();
        else
            item->SetProgress(ProgressOfTask(k + 1, row));
    }
    if (auto* layout = parent->Get<uikit::ListLayout>()) layout->FirstPage();
}

void PanelTask::OnCloseButtonClick() {
    UIMangger::Instance()->HidePanelTask();
}
