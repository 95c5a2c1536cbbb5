// What covers the screen keeps the touches and the keys that land on it: a panel keeps every
// touch on any part of it (backdrop, texts, pictures), a full-screen ad keeps every key.
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/ad_placeholders.h"
#include "engine/ads/ad_sdk.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

const std::string kBar = "Canvas/PanelMain/PanelButtom/";
const std::string kTip = "Canvas/PanelTip";
const std::string kQuestion = kTip + "/ButtonTipMenu";

engine::Vec2 Centre(const engine::Graphic& g) {
    float l, b, r, t;
    g.ScreenRect(l, b, r, t);
    return {(l + r) * 0.5f, (b + t) * 0.5f};
}

bool Inside(const engine::GameObject* o, const engine::GameObject& root) {
    for (; o; o = o->Parent())
        if (o == &root) return true;
    return false;
}

class Cover : public UiTest {
  protected:
    /// The hammer has picked its tile: the question and its single button are up.
    void AskTheHammerQuestion() {
        StartAndCloseGuidance();
        Lay(testui::BoardWithOneGroup());
        Tap(kBar + "HammerButton");
        TapCell(2, 2);
        ASSERT_TRUE(Shown(kQuestion));
        ASSERT_FALSE(Shown(kTip + "/CloseButton"));
        ads->calls.clear();
    }
    void ExpectStillAsking() {
        EXPECT_TRUE(ads->calls.empty());
        EXPECT_EQ(board().SkillIndex(), 1);
        EXPECT_TRUE(board().IsUsingSkills());
        EXPECT_TRUE(board().enteredSoil);
        EXPECT_TRUE(Shown(kQuestion));
        EXPECT_FALSE(Shown(kTip + "/TextTipMenu"));
        EXPECT_FALSE(Shown("Canvas/PanelPush"));
        EXPECT_EQ(player().HammerNumber(), 2);
        EXPECT_EQ(player().ColorNumber(), 2);
        EXPECT_EQ(player().MoveNumber(), 2);
    }
    /// The skill bar button whose drawn area holds the point, or "".
    std::string BarButtonUnder(engine::Vec2 p) {
        for (const char* name : {"HammerButton", "ColorButton", "MoveButton"}) {
            const auto* g = Obj(kBar + name)->Get<engine::Graphic>();
            if (g && g->ContainsScreenPoint(p)) return name;
        }
        return "";
    }
    /// A group tap on the board makes a move: the board answers.
    void ExpectTheBoardAnswers() {
        ASSERT_TRUE(session->Settle());
        Lay(testui::BoardWithOneGroup());
        const int32_t steps = player().StepNumber();
        TapCell(1, 5);
        ASSERT_TRUE(session->Settle());
        EXPECT_EQ(player().StepNumber(), steps + 1);
    }
};

struct QuestionPoint {
    const char* name;
    // The point, from the drawn rectangles of the panel's parts.
    std::function<engine::Vec2(engine::World&)> at;
};

engine::Vec2 CentreOf(engine::World& w, const std::string& path) {
    return Centre(*w.FindPath(path)->Get<engine::Graphic>());
}

// Just outside an edge of the yes button: on the card, not on the button.
engine::Vec2 BesideYes(engine::World& w, int side) {
    float l, b, r, tp;
    w.FindPath(kQuestion + "/YesButton")->Get<engine::Graphic>()->ScreenRect(l, b, r, tp);
    const float mx = (l + r) * 0.5f, my = (b + tp) * 0.5f;
    switch (side) {
        case 0:
            return {l - 2.f, my};
        case 1:
            return {r + 2.f, my};
        case 2:
            return {mx, tp + 2.f};
        default:
            return {mx, b - 2.f};
    }
}

const QuestionPoint kQuestionPoints[] = {
    {"text", [](engine::World& w) { return CentreOf(w, kQuestion + "/TipMenu/TipText"); }},
    {"text_left_end",
     [](engine::World& w) {
         float l, b, r, tp;
         w.FindPath(kQuestion + "/TipMenu/TipText")
             ->Get<engine::Graphic>()
             ->ScreenRect(l, b, r, tp);
         return engine::Vec2{l + 2.f, (b + tp) * 0.5f};
     }},
    {"picture", [](engine::World& w) { return CentreOf(w, kQuestion + "/TipMenu/SkillImage"); }},
    {"card_corner",
     [](engine::World& w) {
         float l, b, r, tp;
         w.FindPath(kTip + "/Card/Shape/Band1")->Get<engine::Graphic>()->ScreenRect(l, b, r, tp);
         return engine::Vec2{l + 30.f, b + 30.f};
     }},
    {"card_between_text_and_yes",
     [](engine::World& w) {
         const engine::Vec2 a = CentreOf(w, kQuestion + "/TipMenu/TipText");
         const engine::Vec2 y = BesideYes(w, 0);
         return engine::Vec2{(a.x + y.x) * 0.5f + 40.f, a.y};
     }},
    {"beside_yes_left", [](engine::World& w) { return BesideYes(w, 0); }},
    {"beside_yes_right", [](engine::World& w) { return BesideYes(w, 1); }},
    {"above_yes", [](engine::World& w) { return BesideYes(w, 2); }},
    {"below_yes", [](engine::World& w) { return BesideYes(w, 3); }},
};

TEST_F(Cover, EveryPartOfTheSkillQuestionKeepsATapOrAClick) {
    int overTheBar = 0;
    for (const bool click : {false, true}) {
        for (const QuestionPoint& point : kQuestionPoints) {
            SCOPED_TRACE(std::string(point.name) + (click ? " clicked" : " tapped"));
            Launch({});
            AskTheHammerQuestion();
            const engine::Vec2 p = point.at(world());
            if (!BarButtonUnder(p).empty()) ++overTheBar;
            if (click) {
                session->loop().Click(p);
                session->StepFrames(2);
            } else {
                TapAt(p);
            }
            ExpectStillAsking();
            // The question still answers its own button.
            Tap(kQuestion + "/YesButton");
            session->StepFrames(1);
            EXPECT_EQ(player().HammerNumber(), 1);
            EXPECT_FALSE(Shown(kTip));
            ExpectTheBoardAnswers();
        }
    }
    // The table is about the skill bar under the question: most of its points lie over it.
    EXPECT_GE(overTheBar, 8);
}

TEST_F(Cover, NoPartOfAnyPanelLetsATouchThroughToWhatLiesUnder) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    const struct {
        const char* panel;
        std::function<void(UIMangger&)> open;
    } panels[] = {
        {"Canvas/PanelPush", [](UIMangger& ui) { ui.ShowPanelPush(); }},
        {"Canvas/PanelMask", [](UIMangger& ui) { ui.ShowPanelMask(); }},
        {"Canvas/PanelGuidance", [](UIMangger& ui) { ui.ShowPanelGuidance(); }},
        {"Canvas/PanelTask", [](UIMangger& ui) { ui.ShowPanelTask(); }},
        {"Canvas/PanelEquip", [](UIMangger& ui) { ui.ShowPanelEquip(); }},
        {"Canvas/PanelRanking", [](UIMangger& ui) { ui.ShowPanelRanking(); }},
        {"Canvas/PanelTip", [](UIMangger& ui) { ui.OnUserSkillButtonController(); }},
        {"Canvas/PanelTip",
         [](UIMangger& ui) {
             ui.OnUserSkillButtonController();
             ui.ShowTipButtonPanel();
         }},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.panel);
        panel.open(screens());
        session->StepFrames(1);
        engine::GameObject* root = Obj(panel.panel);
        ASSERT_TRUE(root && root->ActiveInHierarchy());
        int checked = 0;
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
            if (!o.ActiveInHierarchy()) return;
            for (const auto& c : o.Components()) {
                const auto* g = dynamic_cast<const engine::Graphic*>(c.get());
                if (!g || !g->enabled) continue;
                const engine::Vec2 p = Centre(*g);
                if (p.x < 0.f || p.y < 0.f || p.x > static_cast<float>(world().ScreenWidth()) ||
                    p.y > static_cast<float>(world().ScreenHeight()))
                    continue;
                ++checked;
                const engine::Graphic* top = world().UiGraphicAt(p);
                EXPECT_TRUE(top && Inside(&top->gameObject(), *root))
                    << o.Name() << " lets the touch through to "
                    << (top ? top->gameObject().Name() : "the board");
            }
            for (const auto& ch : o.Children())
                walk(*ch);
        };
        walk(*root);
        EXPECT_GT(checked, 3);
        root->SetActive(false);
        screens().HidePanelMask();
        session->StepFrames(1);
    }
}

TEST_F(Cover, TheBoardAnswersAfterAnotherSkillTookOverTheQuestion) {
    AskTheHammerQuestion();
    // The colour skill starts over the hammer's question (as its key or its button would).
    Press(kBar + "ColorButton");
    ASSERT_EQ(board().SkillIndex(), 2);
    EXPECT_FALSE(board().enteredSoil);
    TapCell(0, 0);
    TapCell(1, 0);
    ASSERT_TRUE(Shown(kQuestion));
    EXPECT_EQ(TextOf(kQuestion + "/TipMenu/TipText"), "你确定要改变该对象的颜色？");
    Tap(kQuestion + "/YesButton");
    session->StepFrames(1);
    EXPECT_EQ(player().ColorNumber(), 1);
    EXPECT_EQ(player().HammerNumber(), 2);
    EXPECT_FALSE(board().IsUsingSkills());
    ExpectTheBoardAnswers();
}

// ---- keys ----

TEST_F(Cover, EscapeOnTheConfirmationOpensNothingBehindIt) {
    AskTheHammerQuestion();
    session->loop().Key("Escape");
    session->StepFrames(2);
    ExpectStillAsking();
    // N has no cancel to press here either.
    session->loop().Key("N");
    session->StepFrames(2);
    ExpectStillAsking();
}

TEST_F(Cover, AFullScreenAdTakesEscapeAsItsCloseAndNoOtherKey) {
    engine::ads::AdSdkSettings stays;
    stays.viewerClosesAfterFrames = -1;
    engine::ads::AdSdk::Shared().Configure(stays);
    struct Restore {
        ~Restore() { engine::ads::AdSdk::Shared().Configure({}); }
    } restore;
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    Tap(kBar + "HammerButton");
    auto adUp = [] {
        for (const auto& ad : engine::ads::AdSdk::Shared().VisibleAds())
            if (ad.kind != engine::ads::VisibleAdKind::BannerStrip) return true;
        return false;
    };
    ASSERT_TRUE(session->loop().RunUntil(adUp, 600));
    // As the window and the page hand a key over: the ads on screen first.
    auto key = [this](const char* k) {
        if (!engine::ads::AdPlaceholderKey(k)) session->loop().Key(k);
    };
    ASSERT_TRUE(board().IsUsingSkills());
    // Keys the game knows go nowhere while the ad is up.
    for (const char* k : {"N", "2", "Space", "Left"}) {
        SCOPED_TRACE(k);
        key(k);
        session->StepFrames(2);
        EXPECT_TRUE(adUp());
        EXPECT_EQ(board().SkillIndex(), 1);
        EXPECT_TRUE(Shown(kTip + "/CloseButton"));
    }
    key("Escape");
    session->StepFrames(3);
    EXPECT_FALSE(adUp());
    EXPECT_EQ(board().SkillIndex(), 1);
    EXPECT_TRUE(board().IsUsingSkills());
    EXPECT_TRUE(Shown(kTip + "/TextTipMenu"));
    EXPECT_FALSE(Shown("Canvas/PanelPush"));
    // With the ad gone Escape is the game's again: it cancels the skill.
    key("Escape");
    session->StepFrames(2);
    EXPECT_FALSE(board().IsUsingSkills());
    EXPECT_FALSE(Shown(kTip));
    EXPECT_EQ(player().HammerNumber(), 2);
}

}  // namespace
