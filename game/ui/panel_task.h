// The task panel: every achievement task with its condition and reward, masked until it has
// been settled. Rebuilt from the task table and the saved task records at every opening.
#pragma once

#include <string>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/ui/ui_panel.h"

/// One task row.
class TaskItem : public engine::Behaviour {
  public:
    // Laid out with the template.
    engine::Link<engine::Image> taskIcon;
    engine::Link<engine::Text> TaskRequireDescriptionText;
    engine::Link<engine::Text> TaskRewardDescriptionText;
    int32_t taskID = 0;
    engine::Link<engine::Image> maskImage;  // over a task that is not done

    void SetTaskID(int32_t id) { taskID = id; }
    void SetTaskRequireDescriptionText(const std::string& str);
    void SetTaskRewardDescriptionText(const std::string& str);
    /// Every picture of "TaskImg" named `icon`, in folder order, at its own size (the last
    /// one stays).
    void SetTaskicon(const std::string& icon);
    void OpenTasked();
};

class PanelTask : public UIPanel {
  public:
    engine::Template taskItemPrefab;                 // laid out: a row
    engine::Link<engine::GameObject> taskParentPos;  // laid out: the container

    void Start() override;
    void CreatNewTask();
    void OnCloseButtonClick();
};
