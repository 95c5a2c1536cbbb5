// The task panel: every achievement task with its condition and reward, masked until it has
// been settled. Rebuilt from the task table and the saved task records at every opening.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui.h"
#include "engine/world.h"
#include "game/ui/ui_panel.h"

class TaskInfoCfg;

/// How far the player is with a task: the count its check compares against the count it
/// needs. The checks read this game's counts (white tiles, the score, the steps, the groups
/// merged in one tap) or the board as it stands, and the completion task the settled tasks.
struct TaskProgress {
    enum class Kind { None, WhiteTiles, OnBoard, OneTap, Score, Steps, Settled };
    Kind kind = Kind::None;
    int32_t have = 0;
    int32_t need = 0;
};

/// The progress of the task at `position` (1-based, as the board's checks count) with its row.
TaskProgress ProgressOfTask(size_t position, const TaskInfoCfg& row);
/// "本局得分：1850/2000" and the like; empty for Kind::None.
std::string ProgressText(const TaskProgress& progress);

/// One task row.
class TaskItem : public engine::Behaviour {
  public:
    // Laid out with the template.
    engine::Link<engine::Image> taskIcon;
    engine::Link<engine::Text> TaskRequireDescriptionText;
    engine::Link<engine::Text> TaskRewardDescriptionText;
    int32_t taskID = 0;
    engine::Link<engine::Image> maskImage;    // over a task that is not done
    engine::Link<engine::Text> progressText;  // laid out: how far an unfinished task is

    void SetTaskID(int32_t id) { taskID = id; }
    void SetTaskRequireDescriptionText(const std::string& str);
    void SetTaskRewardDescriptionText(const std::string& str);
    /// Every picture of "TaskImg" named `icon`, in folder order, at its own size (the last
    /// one stays).
    void SetTaskicon(const std::string& icon);
    void OpenTasked();
    /// Shows the progress line, or hides it when there is nothing to show.
    void SetProgress(const TaskProgress& progress);
};

class PanelTask : public UIPanel {
  public:
    engine::Template taskItemPrefab;                 // laid out: a row
    engine::Link<engine::GameObject> taskParentPos;  // laid out: the container

    void Start() override;
    void CreatNewTask();
    void OnCloseButtonClick();
};
