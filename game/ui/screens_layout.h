// The screens of the game scene, laid out under the canvas in reference pixels (640 x 1136;
// the canvas scaler matches the width or the height as the camera fit decides). Every panel
// is 640 x 1136 and centred, so the skill bar sits right under the board on any screen shape;
// the HUD's placement keeps it right above the board and out of the top banner's area (see
// hud_placement.h). Full-screen backdrops are larger than any screen.
//
// Object paths (stable; the automation runner presses controls by these):
//
//   Canvas/PanelMain                                   in-game screen
//   Canvas/PanelMain/HUD/StepNumberMenu                steps (child Value)
//   Canvas/PanelMain/HUD/ScoreMenu                     score (child Value)
//   Canvas/PanelMain/HUD/IndependentMenu               level and score (no sender yet)
//   Canvas/PanelMain/HUD/PauseButton                   ButtonMenu.OnPushButtonClick
//   Canvas/PanelMain/HUD/TaskTipMenu/TaskTipText       task tip (child Text)
//   Canvas/PanelMain/PanelButtom/HammerButton          skill bar: hammer (count: Count/Text)
//   Canvas/PanelMain/PanelButtom/ColorButton           skill bar: colour
//   Canvas/PanelMain/PanelButtom/MoveButton            skill bar: move
//   Canvas/SoilMenu                                    flying tiles and level labels
//   Canvas/PanelMask                                   "no merge left" over the board
//   Canvas/PanelTip                                    skill tip, over the skill bar
//   Canvas/PanelTip/TextTipMenu                        guidance text part (child TipText)
//   Canvas/PanelTip/ButtonTipMenu                      confirmation part
//   Canvas/PanelTip/ButtonTipMenu/TipMenu              question and skill picture
//   Canvas/PanelTip/ButtonTipMenu/YesButton            PanelTip.OnYesButtonClick
//   Canvas/PanelTip/CloseButton                        PanelTip.OnCloseButtonClick (cancel)
//   Canvas/PanelGameOver                               game over
//   Canvas/PanelGameOver/Card/RankText                 the game's rank, when it entered
//   Canvas/PanelGameOver/Card/RecordText               "新纪录！", when the game beat the best
//   Canvas/PanelGameOver/OneOnceButton                 play again
//   Canvas/PanelGameOver/TaskButton                    tasks
//   Canvas/PanelGameOver/EquipButton                   collection
//   Canvas/PanelGameOver/RankingButton                 ranking
//   Canvas/PanelGameOver/ExitButton                    quit
//   Canvas/PanelPush                                   pause
//   Canvas/PanelPush/ContinueButton                    continue
//   Canvas/PanelPush/RestartButton                     restart: asks first
//   Canvas/PanelPush/RestartConfirm                    the question over the pause panel
//   Canvas/PanelPush/RestartConfirm/YesButton          yes: restart
//   Canvas/PanelPush/RestartConfirm/NoButton           no: back to the pause panel
//   Canvas/PanelPush/RegulationButton                  rules (the guidance panel)
//   Canvas/PanelPush/TaskButton                        tasks
//   Canvas/PanelPush/EquipButton                       collection
//   Canvas/PanelPush/RankingButton                     ranking
//   Canvas/PanelPush/ExitButton                        quit
//   Canvas/PanelPush/MusicButton                       music on or off (SoundSwitch, saved)
//   Canvas/PanelPush/SoundButton                       sound effects on or off (saved)
//   Canvas/PanelStart                                  start screen
//   Canvas/PanelStart/BestScoreText                    the best score, once a game scored
//   Canvas/PanelStart/ContinueButton                   continue the game an earlier run
//                                                      left (shown only then)
//   Canvas/PanelStart/StartButton                      start a game (asks first while
//                                                      a game is kept)
//   Canvas/PanelStart/NewGameConfirm                   the question over the start screen
//   Canvas/PanelStart/NewGameConfirm/YesButton         yes: a new game, the kept one gone
//   Canvas/PanelStart/NewGameConfirm/NoButton          no: back to the start screen
//   Canvas/PanelStart/TaskButton                       tasks
//   Canvas/PanelStart/EquipButton                      collection
//   Canvas/PanelStart/RankingButton                    ranking
//   Canvas/PanelStart/MusicButton                      music on or off, as on the pause panel
//   Canvas/PanelStart/SoundButton                      sound effects on or off
//   Canvas/PanelStart/UpdateButton                     take the new version the platform
//                                                      offers (shown only then)
//   Canvas/PanelGuidance                               rules, two pages
//   Canvas/PanelGuidance/TipMenuEquip/CloseButton      page one: on to page two
//   Canvas/PanelGuidance/TipMenuSkill/CloseButton      page two: close the rules
//   Canvas/PanelTask                                   tasks
//   Canvas/PanelTask/TaskList                          the rows (TaskItem); each row's
//                                                      child Progress: how far a task not
//                                                      done is
//   Canvas/PanelTask/CloseButton                       close
//   Canvas/PanelTask/Pager/PreviousButton              previous page
//   Canvas/PanelTask/Pager/NextButton                  next page
//   Canvas/PanelEquip                                  collection
//   Canvas/PanelEquip/OneEquipMenu/OneEquipList        level-one cells (OneEquipImgPrefab)
//   Canvas/PanelEquip/OtherEquipMenu/OtherEquipList    level rows; the first child, Caption,
//                                                      stays; each row's strip of skin toggles
//                                                      is its child OtherEquipItem; a
//                                                      locked skin's Mask/Unlock names the
//                                                      achievement that opens it
//   Canvas/PanelEquip/CloseButton                      close
//   Canvas/PanelEquip/Pager/PreviousButton             previous page of level rows
//   Canvas/PanelEquip/Pager/NextButton                 next page of level rows
//   Canvas/PanelRanking                                ranking
//   Canvas/PanelRanking/RankList                       the rows (ScoreItem), best first;
//                                                      each row's child Date: the day
//   Canvas/PanelRanking/EmptyText                      shown while no game is finished
//   Canvas/PanelRanking/CloseButton                    close
//   Canvas/PanelSplashscreen                           unused, hidden
//
// The keyboard (keyboard_play.h) presses the skill buttons, the yes and cancel controls, the
// close controls, continue and pause by these paths, where a finger could reach them.
//
// The ranking buttons set the player state's IsOpenRank (their handlers do nothing else);
// the control also opens the ranking panel, since no other control leads there.
//
// Where the panels are built, by family: screens_play.cpp (the in-game screen, the flying
// tiles, the mask, the skill tip, pause), screens_menus.cpp (start, rules, game over, the
// notice, the splash), screens_lists.cpp (tasks, collection, ranking). The rows and overlays
// they instantiate later are templates in screens_templates.cpp; what the builders share (the
// pictures, Bind, the list buttons, the sound switches, the question box) is screens_parts.h.
// LinkKeys (keyboard_play.h) hands the keyboard its controls once the panels are there.
#pragma once

#include "engine/world.h"

/// Builds every panel under the canvas root from templates, links the screen manager's twelve
/// panels and binds every control to its handler. Call once the managers exist (the panels
/// subscribe to the event hub at creation).
void BuildScreens(engine::World& world, engine::GameObject& canvasRoot);
