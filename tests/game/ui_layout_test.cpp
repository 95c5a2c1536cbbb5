// The screen layout: every documented object path is there, controls are large enough for a
// finger, and on every listed screen shape the in-game controls stay clear of the board and no
// control or text lies where a banner shows.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/ads/ad_sdk.h"
#include "engine/camera.h"
#include "engine/prefs.h"
#include "game/player/score_ranking.h"
#include "game/ui/flow_panels.h"
#include "game/ui/panel_equip.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

struct Rect {
    float l, b, r, t;
    bool Overlaps(const Rect& o) const { return l < o.r && o.l < r && b < o.t && o.b < t; }
    bool Inside(float w, float h) const { return l >= 0.f && b >= 0.f && r <= w && t <= h; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "[" << r.l << ", " << r.b << " .. " << r.r << ", " << r.t << "]";
}

/// The screen rectangle of a canvas object, as the renderer places it.
Rect ScreenRectOf(const engine::GameObject& o) {
    const engine::Transform& tr = o.transform();
    const engine::Vec3 p = tr.Position();
    const engine::Vec3 s = tr.LossyScale();
    const engine::Vec2 size = tr.RectSize();
    const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    const float l = p.x - tr.Rect().pivot.x * w, b = p.y - tr.Rect().pivot.y * h;
    return {l, b, l + w, b + h};
}

/// The paths listed in the comment block at the top of the layout's header.
std::vector<std::string> DocumentedPaths() {
    std::ifstream in(std::string(FF_ASSETS_DIR) + "/../game/ui/screens_layout.h");
    std::vector<std::string> paths;
    std::string text;
    while (std::getline(in, text)) {
        // "//   Canvas/PanelStart/StartButton      start a game"
        if (text.rfind("//", 0) != 0) continue;
        const size_t start = text.find_first_not_of(' ', 2);
        if (start == std::string::npos || text.compare(start, 7, "Canvas/") != 0) continue;
        paths.push_back(text.substr(start, text.find(' ', start) - start));
    }
    return paths;
}

class Layout : public UiTest {};

TEST_F(Layout, EveryDocumentedPathIsThere) {
    const auto paths = DocumentedPaths();
    ASSERT_GE(paths.size(), 40u) << "the list at the top of screens_layout.h was not found";
    for (const auto& path : paths)
        EXPECT_TRUE(Obj(path)) << path;
    // Every button of the screens is documented, so the runner can reach it.
    std::vector<engine::Button*> buttons;
    Obj("Canvas")->GetAllInChildren(buttons);
    for (engine::Button* b : buttons) {
        std::string path;
        for (const engine::GameObject* o = &b->gameObject(); o; o = o->Parent())
            path = o->Name() + (path.empty() ? "" : "/" + path);
        EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;
    }
}

TEST_F(Layout, ControlsAreLargeEnoughForAFinger) {
    std::vector<engine::Selectable*> controls;
    Obj("Canvas")->GetAllInChildren(controls);
    ASSERT_GT(controls.size(), 30u);
    for (engine::Selectable* c : controls) {
        const engine::Vec2 size = c->transform().RectSize();
        EXPECT_GE(size.y, 88.f) << c->gameObject().Name();
        EXPECT_GE(size.x, 88.f) << c->gameObject().Name();
    }
}

struct ScreenCase {
    int width, height;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class LayoutOnScreen : public UiTest, public testing::WithParamInterface<ScreenCase> {
  protected:
    LayoutOnScreen() : UiTest(Options()) {}
    static SessionOptions Options() {
        SessionOptions o;
        o.screenWidth = GetParam().width;
        o.screenHeight = GetParam().height;
        return o;
    }
    /// The screen rectangles of the tiles.
    std::vector<Rect> Tiles() {
        std::vector<Rect> tiles;
        const engine::Camera& camera = *world().MainCamera();
        for (int32_t x = 0; x < board().xCol; ++x)
            for (int32_t y = 0; y < board().yRow; ++y) {
                const engine::Vec3 c = board().arrSoil.At(x, y)->transform().Position();
                const engine::Vec3 a = camera.WorldToScreenPoint(c - engine::Vec3{0.5f, 0.5f, 0});
                const engine::Vec3 b = camera.WorldToScreenPoint(c + engine::Vec3{0.5f, 0.5f, 0});
                tiles.push_back({a.x, a.y, b.x, b.y});
            }
        return tiles;
    }
};

TEST_P(LayoutOnScreen, InGameControlsStayOnScreenAndClearOfTheBoard) {
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    StartAndCloseGuidance();
    const auto tiles = Tiles();
    for (const Rect& t : tiles)
        ASSERT_TRUE(t.Inside(w, h)) << "the board itself leaves the screen: " << t;
    const char* inGame[] = {"Canvas/PanelMain/HUD/StepNumberMenu",
                            "Canvas/PanelMain/HUD/ScoreMenu",
                            "Canvas/PanelMain/HUD/IndependentMenu",
                            "Canvas/PanelMain/HUD/PauseButton",
                            "Canvas/PanelMain/HUD/TaskTipMenu",
                            "Canvas/PanelMain/PanelButtom/HammerButton",
                            "Canvas/PanelMain/PanelButtom/ColorButton",
                            "Canvas/PanelMain/PanelButtom/MoveButton",
                            "Canvas/PanelTip/Card",
                            "Canvas/PanelTip/TextTipMenu",
                            "Canvas/PanelTip/ButtonTipMenu",
                            "Canvas/PanelTip/CloseButton",
                            "Canvas/PanelTip/ButtonTipMenu/YesButton"};
    for (const char* path : inGame) {
        const Rect r = ScreenRectOf(*Obj(path));
        EXPECT_TRUE(r.Inside(w, h)) << path << " " << r;
        for (const Rect& t : tiles)
            EXPECT_FALSE(r.Overlaps(t)) << path << " " << r << " covers the tile at " << t;
    }
    // The mask covers the board but leaves the pause button and the skill bar free.
    const Rect mask = ScreenRectOf(*Obj("Canvas/PanelMask/Dim"));
    for (const char* path :
         {"Canvas/PanelMain/HUD/PauseButton", "Canvas/PanelMain/PanelButtom/HammerButton"})
        EXPECT_FALSE(mask.Overlaps(ScreenRectOf(*Obj(path)))) << path;
    // Room for the top banner (50 dp, about 80 reference pixels) above the HUD.
    const float scale = std::fabs(Obj("Canvas")->transform().LossyScale().y);
    EXPECT_LE(ScreenRectOf(*Obj("Canvas/PanelMain/HUD")).t, h - 76.f * scale);
    // The overlays' cards fit on the screen.
    for (const char* path :
         {"Canvas/PanelPush/Card", "Canvas/PanelGameOver/Card", "Canvas/PanelGuidance/Card",
          "Canvas/PanelTask/Card", "Canvas/PanelEquip/Card", "Canvas/PanelRanking/Card",
          "Canvas/PanelPush/RestartConfirm/Card"})
        EXPECT_TRUE(ScreenRectOf(*Obj(path)).Inside(w, h)) << path;
}

TEST_P(LayoutOnScreen, TheStuckBoardsMessageHidesNoTileNorThePauseButtonOrTheSkills) {
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    StartAndCloseGuidance();
    Lay(testui::StuckBoard());
    controller().OnEndGame();  // no merge left, skills left: the mask
    session->StepFrames(1);
    ASSERT_TRUE(Shown("Canvas/PanelMask"));
    ASSERT_FALSE(controller().IsGameOver());
    const auto tiles = Tiles();
    const Rect card = ScreenRectOf(*Obj("Canvas/PanelMask/Card"));
    EXPECT_TRUE(card.Inside(w, h)) << card;
    for (const Rect& t : tiles)
        EXPECT_FALSE(card.Overlaps(t)) << card << " covers the tile at " << t;
    for (const char* path :
         {"Canvas/PanelMain/HUD/PauseButton", "Canvas/PanelMain/PanelButtom/HammerButton",
          "Canvas/PanelMain/PanelButtom/ColorButton", "Canvas/PanelMain/PanelButtom/MoveButton"})
        EXPECT_FALSE(card.Overlaps(ScreenRectOf(*Obj(path)))) << path;
    // Its lines lie on it.
    for (const char* path : {"Canvas/PanelMask/Card/Message", "Canvas/PanelMask/Card/Hint"}) {
        const Rect r = ScreenRectOf(*Obj(path));
        EXPECT_TRUE(r.l >= card.l && r.r <= card.r && r.b >= card.b && r.t <= card.t)
            << path << " " << r << " leaves the card " << card;
    }
    // Still clear of the tiles after a skill's swap, when it comes back.
    screens().HidePanelMask();
    session->StepFrames(1);
    screens().ShowPanelMask();
    session->StepFrames(1);
    const Rect again = ScreenRectOf(*Obj("Canvas/PanelMask/Card"));
    for (const Rect& t : tiles)
        EXPECT_FALSE(again.Overlaps(t)) << again << " covers the tile at " << t;
}

TEST_P(LayoutOnScreen, TheRestartQuestionFitsItsCardAndCoversThePausePanel) {
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    StartAndCloseGuidance();
    Tap("Canvas/PanelMain/HUD/PauseButton");
    Tap("Canvas/PanelPush/RestartButton");
    ASSERT_TRUE(Shown("Canvas/PanelPush/RestartConfirm"));
    const Rect card = ScreenRectOf(*Obj("Canvas/PanelPush/RestartConfirm/Card"));
    EXPECT_TRUE(card.Inside(w, h)) << card;
    const char* parts[] = {"Canvas/PanelPush/RestartConfirm/Card/Question",
                           "Canvas/PanelPush/RestartConfirm/NoButton",
                           "Canvas/PanelPush/RestartConfirm/YesButton"};
    for (const char* a : parts) {
        const Rect r = ScreenRectOf(*Obj(a));
        EXPECT_TRUE(r.l >= card.l && r.r <= card.r && r.b >= card.b && r.t <= card.t)
            << a << " " << r << " leaves the card " << card;
        for (const char* b : parts) {
            if (a != b) {
                EXPECT_FALSE(r.Overlaps(ScreenRectOf(*Obj(b)))) << a << " and " << b;
            }
        }
    }
    // Its backdrop lies over every control of the pause panel.
    const Rect backdrop = ScreenRectOf(*Obj("Canvas/PanelPush/RestartConfirm/Backdrop"));
    std::vector<engine::Selectable*> controls;
    Obj("Canvas/PanelPush")->GetAllInChildren(controls);
    for (engine::Selectable* c : controls) {
        if (!c->gameObject().ActiveInHierarchy()) continue;
        const Rect r = ScreenRectOf(c->gameObject());
        EXPECT_TRUE(r.l >= backdrop.l && r.r <= backdrop.r && r.b >= backdrop.b &&
                    r.t <= backdrop.t)
            << c->gameObject().Name();
    }
}

TEST_P(LayoutOnScreen, TheGameOverRankLineSitsBetweenTheScoresAndPlayAgain) {
    Obj("Canvas/PanelGameOver")->Get<PanelGameOver>()->SetRankText(10);
    Obj("Canvas/PanelGameOver")->Get<PanelGameOver>()->SetNewRecord(true);
    // The record line lies on the card, clear of every other part of the panel.
    const Rect record = ScreenRectOf(*Obj("Canvas/PanelGameOver/Card/RecordText"));
    const Rect gameOverCard = ScreenRectOf(*Obj("Canvas/PanelGameOver/Card"));
    EXPECT_TRUE(record.l >= gameOverCard.l && record.r <= gameOverCard.r &&
                record.b >= gameOverCard.b && record.t <= gameOverCard.t)
        << record << " leaves the card " << gameOverCard;
    for (const char* other :
         {"Canvas/PanelGameOver/Card/Title", "Canvas/PanelGameOver/Card/TipText",
          "Canvas/PanelGameOver/Card/LevelImage", "Canvas/PanelGameOver/Card/ScoreCaption",
          "Canvas/PanelGameOver/Card/CurrentScore", "Canvas/PanelGameOver/Card/BestCaption",
          "Canvas/PanelGameOver/Card/BestScore", "Canvas/PanelGameOver/Card/RankText"})
        EXPECT_FALSE(record.Overlaps(ScreenRectOf(*Obj(other)))) << other;
    const Rect rank = ScreenRectOf(*Obj("Canvas/PanelGameOver/Card/RankText"));
    for (const char* other :
         {"Canvas/PanelGameOver/Card/BestScore", "Canvas/PanelGameOver/Card/BestCaption",
          "Canvas/PanelGameOver/Card/CurrentScore", "Canvas/PanelGameOver/OneOnceButton",
          "Canvas/PanelGameOver/Card/LevelImage"})
        EXPECT_FALSE(rank.Overlaps(ScreenRectOf(*Obj(other)))) << other;
    for (const char* a :
         {"Canvas/PanelGameOver/Card/CurrentScore", "Canvas/PanelGameOver/Card/ScoreCaption"})
        for (const char* b :
             {"Canvas/PanelGameOver/Card/BestScore", "Canvas/PanelGameOver/Card/LevelImage"})
            EXPECT_FALSE(ScreenRectOf(*Obj(a)).Overlaps(ScreenRectOf(*Obj(b)))) << a << " " << b;
}

TEST_P(LayoutOnScreen, NoTwoControlsOrLabelsOfTheStartAndPausePanelsOverlap) {
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    // The controls and the labels that are not a control's own, as they are shown.
    auto parts = [this](const char* panel) {
        std::vector<std::pair<std::string, Rect>> found;
        std::vector<engine::Selectable*> controls;
        Obj(panel)->GetAllInChildren(controls);
        for (engine::Selectable* c : controls)
            if (c->gameObject().ActiveInHierarchy())
                found.emplace_back(c->gameObject().Name(), ScreenRectOf(c->gameObject()));
        std::vector<engine::Text*> texts;
        Obj(panel)->GetAllInChildren(texts);
        for (engine::Text* t : texts) {
            bool own = false;
            for (const engine::GameObject* p = t->gameObject().Parent(); p; p = p->Parent())
                own |= p->Get<engine::Selectable>() != nullptr;
            if (!own && t->gameObject().ActiveInHierarchy())
                found.emplace_back(t->gameObject().Name(), ScreenRectOf(t->gameObject()));
        }
        return found;
    };
    auto expectApart = [&](const char* panel, const std::vector<std::string>& needed) {
        SCOPED_TRACE(panel);
        const auto found = parts(panel);
        for (const std::string& name : needed)
            EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                    [&](const auto& f) { return f.first == name; }))
                << name << " was not checked";
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_TRUE(found[i].second.Inside(w, h)) << found[i].first << " " << found[i].second;
            for (size_t j = i + 1; j < found.size(); ++j)
                EXPECT_FALSE(found[i].second.Overlaps(found[j].second))
                    << found[i].first << " " << found[i].second << " and " << found[j].first << " "
                    << found[j].second;
        }
        return found;
    };
    // With every control it can show: the button of a new version, the best score (at its
    // widest) and the continue button too.
    world().appUpdate().Offer([] {});
    world().prefs().SetInt("HeightScore_3", 99999);
    session->StepFrames(1);
    Obj("Canvas/PanelStart/ContinueButton")->SetActive(true);
    expectApart("Canvas/PanelStart", {"MusicButton", "SoundButton", "StartButton", "Title",
                                      "UpdateButton", "BestScoreText", "ContinueButton"});
    Obj("Canvas/PanelStart/ContinueButton")->SetActive(false);
    StartAndCloseGuidance();
    screens().ShowPanelPush();
    const auto push =
        expectApart("Canvas/PanelPush", {"MusicButton", "SoundButton", "ExitButton", "Title"});
    // The pause panel's controls lie on its card.
    const Rect card = ScreenRectOf(*Obj("Canvas/PanelPush/Card"));
    for (const auto& [name, r] : push)
        EXPECT_TRUE(r.l >= card.l && r.r <= card.r && r.b >= card.b && r.t <= card.t)
            << name << " " << r << " leaves the card " << card;
}

TEST_P(LayoutOnScreen, ATaskRowsLinesAndASkinsLockLieApartOnTheirRow) {
    // A game part-way, so that every row not done shows its progress.
    StartAndCloseGuidance();
    player().ScoreNumber(1850);
    screens().ShowPanelTask();
    session->StepFrames(1);
    size_t checked = 0;
    for (const auto& row : Obj("Canvas/PanelTask/TaskList")->Children()) {
        if (!row->ActiveSelf()) continue;  // on another page
        const Rect box = ScreenRectOf(*row);
        const char* parts[] = {"Require", "Reward", "Progress", "Icon"};
        for (const char* a : parts) {
            const engine::GameObject* pa = row->FindChild(a);
            ASSERT_TRUE(pa && pa->ActiveSelf()) << a;
            const Rect r = ScreenRectOf(*pa);
            EXPECT_TRUE(r.l >= box.l && r.r <= box.r && r.b >= box.b && r.t <= box.t)
                << a << " " << r << " leaves its row " << box;
            for (const char* b : parts) {
                if (a != b) {
                    EXPECT_FALSE(r.Overlaps(ScreenRectOf(*row->FindChild(b)))) << a << " " << b;
                }
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, 5u);
    screens().HidePanelTask();
    screens().ShowPanelEquip();
    session->StepFrames(1);
    std::vector<ToggleEquip*> skins;
    Obj("Canvas/PanelEquip/OtherEquipMenu/OtherEquipList")->GetAllInChildren(skins);
    size_t locked = 0;
    for (ToggleEquip* skin : skins) {
        if (!skin->gameObject().ActiveInHierarchy() || !skin->maskImg->gameObject().ActiveSelf())
            continue;
        const Rect lock = ScreenRectOf(skin->maskImg->gameObject());
        const Rect unlock = ScreenRectOf(skin->unlockText->gameObject());
        const Rect word = ScreenRectOf(*skin->maskImg->gameObject().FindChild("Lock"));
        EXPECT_TRUE(unlock.l >= lock.l && unlock.r <= lock.r && unlock.b >= lock.b &&
                    unlock.t <= lock.t)
            << unlock << " leaves the lock " << lock;
        EXPECT_FALSE(unlock.Overlaps(word)) << skin->unlockText->text;
        ++locked;
    }
    EXPECT_GT(locked, 0u);
    std::vector<OneEquipImgPrefab*> chicks;
    Obj("Canvas/PanelEquip/OneEquipMenu/OneEquipList")->GetAllInChildren(chicks);
    size_t lockedChicks = 0;
    for (OneEquipImgPrefab* chick : chicks) {
        if (!chick->maskImg->gameObject().ActiveSelf()) continue;
        const Rect lock = ScreenRectOf(chick->maskImg->gameObject());
        const Rect unlock = ScreenRectOf(chick->unlockText->gameObject());
        EXPECT_TRUE(unlock.l >= lock.l && unlock.r <= lock.r && unlock.b >= lock.b &&
                    unlock.t <= lock.t)
            << unlock << " leaves the lock " << lock;
        EXPECT_FALSE(unlock.Overlaps(ScreenRectOf(*chick->maskImg->gameObject().FindChild("Lock"))))
            << chick->unlockText->text;
        ++lockedChicks;
    }
    EXPECT_EQ(lockedChicks, 6u);
}

/// The area of a standard banner at the top or the bottom of this screen.
Rect BannerOn(int width, int height, engine::ads::AdPosition position) {
    const engine::ads::ScreenRect b =
        engine::ads::BannerArea(engine::ads::AdSize::Banner(), position, width, height);
    return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.Right()),
            static_cast<float>(b.Top())};
}

class BannerClear : public LayoutOnScreen {
  protected:
    /// Every control and every text label under a panel, with its path: only those shown, or
    /// all of them (for panels whose parts take turns on screen).
    std::vector<std::pair<std::string, Rect>> ControlsAndTexts(const std::string& panel,
                                                               bool shownOnly) {
        std::vector<std::pair<std::string, Rect>> found;
        engine::GameObject* root = Obj(panel);
        if (!root) {
            ADD_FAILURE() << "no panel at " << panel;
            return found;
        }
        const auto pathOf = [](const engine::GameObject& o) {
            std::string path;
            for (const engine::GameObject* p = &o; p; p = p->Parent())
                path = p->Name() + (path.empty() ? "" : "/" + path);
            return path;
        };
        std::vector<engine::Selectable*> controls;
        root->GetAllInChildren(controls);
        for (engine::Selectable* c : controls)
            if (!shownOnly || c->gameObject().ActiveInHierarchy())
                found.emplace_back(pathOf(c->gameObject()), ScreenRectOf(c->gameObject()));
        std::vector<engine::Text*> texts;
        root->GetAllInChildren(texts);
        for (engine::Text* t : texts) {
            if (shownOnly && !t->gameObject().ActiveInHierarchy()) continue;
            float l, b, r, top;
            t->ScreenRect(l, b, r, top);
            found.emplace_back(pathOf(t->gameObject()), Rect{l, b, r, top});
        }
        return found;
    }
    /// Checks them against the banner's area; returns the paths checked.
    std::vector<std::string> ExpectClear(const std::string& panel, bool shownOnly,
                                         engine::ads::AdPosition position) {
        const Rect banner = BannerOn(GetParam().width, GetParam().height, position);
        std::vector<std::string> paths;
        for (const auto& [path, r] : ControlsAndTexts(panel, shownOnly)) {
            EXPECT_FALSE(r.Overlaps(banner))
                << path << " " << r << " lies under the banner at " << banner;
            paths.push_back(path);
        }
        return paths;
    }
    static bool Has(const std::vector<std::string>& paths, const std::string& path) {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
};

TEST_P(BannerClear, NoControlOrNumberLiesUnderTheBanner) {
    using engine::ads::AdPosition;
    // The start screen, with its banner at the bottom (and the button of a new version, and
    // the best score).
    world().appUpdate().Offer([] {});
    world().prefs().SetInt("HeightScore_3", 99999);
    session->StepFrames(1);
    const auto start = ExpectClear("Canvas/PanelStart", true, AdPosition::Bottom);
    for (const char* path : {"Canvas/PanelStart/RankingButton", "Canvas/PanelStart/MusicButton",
                             "Canvas/PanelStart/SoundButton", "Canvas/PanelStart/UpdateButton",
                             "Canvas/PanelStart/BestScoreText"})
        EXPECT_TRUE(Has(start, path)) << path;

    // In the game, with the banner at the top: the HUD with the task pop-up and the pause
    // button, the skill bar, the skill tip's two parts and the mask.
    StartAndCloseGuidance();
    const auto game = ExpectClear("Canvas/PanelMain", false, AdPosition::Top);
    for (const char* path :
         {"Canvas/PanelMain/HUD/PauseButton", "Canvas/PanelMain/HUD/StepNumberMenu/Value",
          "Canvas/PanelMain/HUD/ScoreMenu/Value", "Canvas/PanelMain/HUD/ScoreMenu/Caption",
          "Canvas/PanelMain/HUD/TaskTipMenu/TaskTipText/Title",
          "Canvas/PanelMain/HUD/TaskTipMenu/TaskTipText/Text"})
        EXPECT_TRUE(Has(game, path)) << path << " was not checked";
    const auto tip = ExpectClear("Canvas/PanelTip", false, AdPosition::Top);
    EXPECT_TRUE(Has(tip, "Canvas/PanelTip/ButtonTipMenu/TipMenu/TipText"));
    ExpectClear("Canvas/PanelMask", false, AdPosition::Top);

    // The overlays, under either banner: the task, collection and ranking panels open from
    // the start screen and from the game.
    screens().ShowPanelPush();
    const auto push = ExpectClear("Canvas/PanelPush", true, AdPosition::Top);
    for (const char* path : {"Canvas/PanelPush/MusicButton", "Canvas/PanelPush/SoundButton"})
        EXPECT_TRUE(Has(push, path)) << path;
    Press("Canvas/PanelPush/RestartButton");
    EXPECT_TRUE(Has(ExpectClear("Canvas/PanelPush", true, AdPosition::Top),
                    "Canvas/PanelPush/RestartConfirm/YesButton"));
    Press("Canvas/PanelPush/RestartConfirm/NoButton");
    screens().HidePanelPush();
    screens().ShowPanelGuidance();
    ExpectClear("Canvas/PanelGuidance", false, AdPosition::Top);
    screens().HidePanelGuidance();
    screens().panelGameOver.get()->Show();
    screens().panelGameOver.get()->SetRankText(10);
    screens().panelGameOver.get()->SetNewRecord(true);
    const auto over = ExpectClear("Canvas/PanelGameOver", true, AdPosition::Top);
    EXPECT_TRUE(Has(over, "Canvas/PanelGameOver/Card/RankText"));
    EXPECT_TRUE(Has(over, "Canvas/PanelGameOver/Card/RecordText"));
    screens().panelGameOver.get()->Hide();
    screens().ShowPanelTask();
    session->StepFrames(1);
    for (AdPosition position : {AdPosition::Top, AdPosition::Bottom})
        EXPECT_TRUE(
            Has(ExpectClear("Canvas/PanelTask", true, position), "Canvas/PanelTask/CloseButton"));
    screens().HidePanelTask();
    screens().ShowPanelEquip();
    session->StepFrames(1);
    for (AdPosition position : {AdPosition::Top, AdPosition::Bottom})
        ExpectClear("Canvas/PanelEquip", true, position);
    screens().HidePanelEquip();
    screens().ShowPanelRanking();
    session->StepFrames(1);
    for (AdPosition position : {AdPosition::Top, AdPosition::Bottom})
        EXPECT_TRUE(Has(ExpectClear("Canvas/PanelRanking", true, position),
                        "Canvas/PanelRanking/EmptyText/Text"));
    screens().HidePanelRanking();
    // A full list: ten rows, each with its date.
    for (int32_t score = 1000; score > 0; score -= 100)
        ScoreRanking::Instance()->AddFinishedGame(score);
    screens().ShowPanelRanking();
    session->StepFrames(1);
    ASSERT_EQ(Obj("Canvas/PanelRanking/RankList")->Children().size(), 10u);
    const std::string last = Obj("Canvas/PanelRanking/RankList")->Children().back()->Name();
    for (AdPosition position : {AdPosition::Top, AdPosition::Bottom})
        EXPECT_TRUE(Has(ExpectClear("Canvas/PanelRanking", true, position),
                        "Canvas/PanelRanking/RankList/" + last + "/Date"));
}

// The phones, the window's size, a tablet and landscape windows.
const ScreenCase kScreens[] = {{1080, 1920}, {1080, 2340}, {1170, 2532}, {1242, 2688},
                               {720, 1280},  {1440, 3200}, {768, 1024},  {1600, 2560},
                               {540, 960},   {640, 1136},  {1280, 720},  {1920, 1080}};

INSTANTIATE_TEST_SUITE_P(Phones, BannerClear, testing::ValuesIn(kScreens), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

INSTANTIATE_TEST_SUITE_P(Phones, LayoutOnScreen, testing::ValuesIn(kScreens), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

}  // namespace
