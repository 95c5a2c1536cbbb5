#include "game/ui/screens_lists.h"

#include "game/ui/panel_equip.h"
#include "game/ui/panel_ranking.h"
#include "game/ui/panel_task.h"
#include "game/ui/screens_templates.h"
#include "game/ui/ui_kit.h"

namespace screens {

using engine::Button;
using engine::GameObject;
using engine::Text;
using engine::TextAlign;
using engine::World;
using namespace uikit;
namespace pal = uikit::palette;

namespace {

struct Pager {
    GameObject* root = nullptr;
    Button* previous = nullptr;
    Button* next = nullptr;
    Text* label = nullptr;
};

/// "上一页 1/3 下一页" under a list.
Pager MakePager(GameObject& panel, float y) {
    Pager p;
    p.root = &Node(panel, "Pager", Centre(0.f, y, 540.f, 96.f));
    p.previous = &MakeButton(*p.root, "PreviousButton", Centre(-170.f, 0.f, 160.f, 88.f), "上一页",
                             Secondary(26));
    p.label = &Label(*p.root, "PageText", Centre(0.f, 0.f, 140.f, 44.f), "1/1", 26, pal::kInk,
                     TextAlign::Center, true);
    p.next = &MakeButton(*p.root, "NextButton", Centre(170.f, 0.f, 160.f, 88.f), "下一页",
                         Secondary(26));
    return p;
}

void Attach(uikit::ListLayout& layout, const Pager& p) {
    layout.pager = engine::LinkTo(p.root);
    layout.pageLabel = engine::LinkTo(p.label);
    layout.previousButton = engine::LinkTo(p.previous);
    layout.nextButton = engine::LinkTo(p.next);
    Bind(*p.previous, layout, &uikit::ListLayout::PreviousPage);
    Bind(*p.next, layout, &uikit::ListLayout::NextPage);
}

/// The frame of an overlay list panel: backdrop, card, title and the close control at its
/// top right.
Button& ListFrame(GameObject& root, const char* title, float cardHeight) {
    Backdrop(root);
    Card(root, "Card", Centre(0.f, 0.f, 580.f, cardHeight), pal::kParchment, pal::kWood);
    const float top = cardHeight * 0.5f - 55.f;
    Label(root, "Title", Centre(0.f, top, 300.f, 60.f), title, 42, pal::kInk, TextAlign::Center,
          true);
    return MakeButton(root, "CloseButton", Centre(222.f, top, 110.f, 88.f), "关闭", Danger(28));
}

}  // namespace

void BuildTask(World& world, GameObject& canvas, Built& b) {
    BuildPanel(world, canvas, "PanelTask", [&](GameObject& root) {
        auto& panel = root.Add<PanelTask>();
        b.task = &panel;
        Bind(ListFrame(root, "成就", 960.f), panel, &PanelTask::OnCloseButtonClick);
        GameObject& list = Node(root, "TaskList", Centre(0.f, 2.f, 540.f, 680.f));
        auto& layout = list.Add<uikit::ListLayout>();
        layout.columns = 1;
        layout.rowsPerPage = 5;
        layout.cellSize = {540.f, 124.f};
        layout.spacing = {0.f, 10.f};
        Attach(layout, MakePager(root, -425.f));
        panel.taskParentPos = engine::LinkTo(&list);
        panel.taskItemPrefab = TaskRowTemplate();
    });
}

void BuildEquip(World& world, GameObject& canvas, Built& b) {
    BuildPanel(world, canvas, "PanelEquip", [&](GameObject& root) {
        auto& panel = root.Add<PanelEquip>();
        b.equip = &panel;
        Bind(ListFrame(root, "收藏", 960.f), panel, &PanelEquip::OnCloseButtonClick);

        GameObject& oneMenuObject = Node(root, "OneEquipMenu", Centre(0.f, 270.f, 560.f, 260.f));
        auto& oneMenu = oneMenuObject.Add<OneEquipMenu>();
        Label(oneMenuObject, "Caption", Centre(0.f, 105.f, 530.f, 34.f),
              "小鸡（1级）：完成成就解锁", 22, pal::kInkSoft, TextAlign::Left, true);
        GameObject& cells = Node(oneMenuObject, "OneEquipList", Centre(0.f, -20.f, 540.f, 210.f));
        auto& cellLayout = cells.Add<uikit::ListLayout>();
        cellLayout.columns = 5;
        cellLayout.cellSize = {100.f, 100.f};
        cellLayout.spacing = {8.f, 8.f};
        oneMenu.oneEquipParent = engine::LinkTo(&cells);
        oneMenu.oneEquipImgPrefab = OneEquipCellTemplate();
        panel.oneEquipMenu = L(oneMenu);

        GameObject& otherMenuObject =
            Node(root, "OtherEquipMenu", Centre(0.f, -110.f, 560.f, 520.f));
        auto& otherMenu = otherMenuObject.Add<OtherEquipMenu>();
        GameObject& rows = Node(otherMenuObject, "OtherEquipList", Centre(0.f, 0.f, 540.f, 472.f));
        auto& rowLayout = rows.Add<uikit::ListLayout>();
        rowLayout.columns = 1;
        rowLayout.rowsPerPage = 4;
        rowLayout.cellSize = {540.f, 112.f};
        rowLayout.spacing = {0.f, 8.f};
        // The first child stays through every rebuild: the caption of the level rows.
        GameObject& caption = Node(rows, "Caption", Centre(0.f, 0.f, 540.f, 112.f));
        Label(caption, "Text", Centre(0.f, 10.f, 530.f, 40.f), "装备皮肤（2级起）", 24, pal::kInk,
              TextAlign::Left, true);
        Label(caption, "Hint", Centre(0.f, -28.f, 530.f, 34.f),
              "点选一个皮肤，下一局起棋盘上该等级的装备随之改变", 20, pal::kInkSoft,
              TextAlign::Left);
        Attach(rowLayout, MakePager(root, -425.f));
        otherMenu.otherEquipParent = engine::LinkTo(&rows);
        otherMenu.otherEquipPrefab = LevelRowTemplate();
        panel.otherEquipMenu = L(otherMenu);
    });
}

void BuildRanking(World& world, GameObject& canvas, Built& b) {
    BuildPanel(world, canvas, "PanelRanking", [&](GameObject& root) {
        auto& panel = root.Add<PanelRanking>();
        b.ranking = &panel;
        Bind(ListFrame(root, "排行榜", 960.f), panel, &PanelRanking::OnCloseButtonClick);
        GameObject& well = Node(root, "Well", Centre(0.f, -20.f, 510.f, 710.f));
        AddRounded(well, pal::kFieldLight, 16.f);
        GameObject& list = Node(root, "RankList", Centre(0.f, -20.f, 500.f, 700.f));
        auto& layout = list.Add<uikit::ListLayout>();
        layout.columns = 1;
        layout.cellSize = {500.f, 64.f};
        layout.spacing = {0.f, 6.f};
        GameObject& empty = Node(root, "EmptyText", Centre(0.f, -20.f, 500.f, 110.f));
        panel.emptyText = L(Label(empty, "Text", Centre(0.f, 22.f, 500.f, 50.f),
                                  "还没有完成过一局游戏", 28, pal::kMint));
        Label(empty, "Hint", Centre(0.f, -26.f, 500.f, 40.f), "打完一局，得分就会记在这里", 22,
              pal::kMint);
        layout.emptyHint = engine::LinkTo(&empty);
        panel.rankSetParent = engine::LinkTo(&list);
        panel.rankItemPrefab = RankRowTemplate();
    });
}

}  // namespace screens
