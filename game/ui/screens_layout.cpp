#include "game/ui/screens_layout.h"

#include "game/ui/flow_panels.h"
#include "game/ui/hud.h"
#include "game/ui/keyboard_play.h"
#include "game/ui/panel_buttom.h"
#include "game/ui/panel_equip.h"
#include "game/ui/panel_guidance.h"
#include "game/ui/panel_notice.h"
#include "game/ui/panel_ranking.h"
#include "game/ui/panel_task.h"
#include "game/ui/panel_tip.h"
#include "game/ui/screens_lists.h"
#include "game/ui/screens_menus.h"
#include "game/ui/screens_parts.h"
#include "game/ui/screens_play.h"
#include "game/ui/ui_mangger.h"

void BuildScreens(engine::World& world, engine::GameObject& canvasRoot) {
    using namespace screens;
    const Pictures pics = LoadPictures(world);
    Built b;
    // Creation order is set-up order: the in-game screen hides itself (and the banner) before
    // the start screen requests its bottom banner. Later panels are drawn over earlier ones.
    BuildMain(world, canvasRoot, pics, b);
    BuildSoilMenu(world, canvasRoot, pics, b);
    BuildMask(world, canvasRoot, b);
    BuildTip(world, canvasRoot, pics, b);
    BuildGameOver(world, canvasRoot, pics, b);
    BuildPush(world, canvasRoot, b);
    BuildStart(world, canvasRoot, pics, b);
    BuildGuidance(world, canvasRoot, pics, b);
    BuildTask(world, canvasRoot, b);
    BuildEquip(world, canvasRoot, b);
    BuildRanking(world, canvasRoot, b);
    BuildSplash(world, canvasRoot);
    BuildNotice(world, canvasRoot, b);

    UIMangger* ui = UIMangger::Instance();
    ui->panelStart = engine::LinkTo(b.start);
    ui->panelMain = engine::LinkTo(b.main);
    ui->soilMenu = engine::LinkTo(b.soilMenu);
    ui->panelGameOver = engine::LinkTo(b.gameOver);
    ui->panelButton = engine::LinkTo(b.bar);
    ui->panelTip = engine::LinkTo(b.tip);
    ui->panelPush = engine::LinkTo(b.push);
    ui->panelMask = engine::LinkTo(b.mask);
    ui->panelGuidance = engine::LinkTo(b.guidance);
    ui->panelRanking = engine::LinkTo(b.ranking);
    ui->panelTask = engine::LinkTo(b.task);
    ui->panelEquip = engine::LinkTo(b.equip);
    ui->panelNotice = engine::LinkTo(b.notice);
    LinkKeys(world, b.guidance);
}
