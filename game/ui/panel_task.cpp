#include "game/ui/panel_task.h"

#include "engine/resources.h"
#include "game/config/config_manager.h"
#include "game/player/player_info.h"
#include "game/ui/ui_kit.h"
#include "game/ui/ui_mangger.h"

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
    }
    if (auto* layout = parent->Get<uikit::ListLayout>()) layout->FirstPage();
}

void PanelTask::OnCloseButtonClick() {
    UIMangger::Instance()->HidePanelTask();
}
