// The restart question, the game-over rank and record lines, the start screen's best score, the
// locks of the skins and the lines of an empty ranking, as the window draws them: in the renderer's
// font and line breaking, at the size the canvas gives each label, every line fits the label's
// width, all lines fit its height, and no line after the first holds a single character.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/sdl/frame_renderer.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/app/game_scene.h"
#include "game/ui/flow_panels.h"
#include "game/ui/panel_equip.h"
#include "quiet_log.h"

namespace {

// Characters that are not punctuation.
int Letters(const std::string& line) {
    static const std::string kMarks = "，。？！、；：）」』》（「『《…";
    int n = 0;
    for (size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        const std::string c = line.substr(i, len);
        if (len == 1 ? std::isalnum(b) != 0 : kMarks.find(c) == std::string::npos) ++n;
        i += len;
    }
    return n;
}

class NewTexts : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(NewTexts, EachFitsItsLabelAndWrapsWell) {
    std::string message;
    const std::string fontPath = engine::sdl::FindCjkFont(message);
    ASSERT_FALSE(fontPath.empty()) << message;
    if (!TTF_WasInit()) TTF_Init();

    const auto [w, h] = GetParam();
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = w;
    o.screenHeight = h;
    GameSession session(o);
    engine::World& world = session.world();
    // The ranking has no game yet; the rank line reads its longest, rank 10.
    world.FindPath("Canvas/PanelStart/RankingButton")->Get<engine::Button>()->Click();
    world.FindPath("Canvas/PanelGameOver")->Get<PanelGameOver>()->SetRankText(10);
    world.FindPath("Canvas/PanelGameOver")->Get<PanelGameOver>()->SetNewRecord(true);
    // The best score at its widest on the start screen.
    world.prefs().SetInt("HeightScore_3", 99999);
    session.StepFrames(1);
    // Every locked skin's lock names its achievement.
    world.FindPath("Canvas/PanelStart/EquipButton")->Get<engine::Button>()->Click();
    session.StepFrames(1);
    std::vector<std::pair<const engine::Text*, size_t>> labels;
    std::vector<ToggleEquip*> skins;
    world.FindPath("Canvas/PanelEquip/OtherEquipMenu/OtherEquipList")->GetAllInChildren(skins);
    for (const ToggleEquip* skin : skins)
        if (skin->unlockText && !skin->unlockText->text.empty())
            labels.emplace_back(skin->unlockText.get(), 3);
    ASSERT_GE(labels.size(), 27u);  // the bronze, crystal and gold skins
    std::vector<OneEquipImgPrefab*> chicks;
    world.FindPath("Canvas/PanelEquip/OneEquipMenu/OneEquipList")->GetAllInChildren(chicks);
    for (const OneEquipImgPrefab* chick : chicks)
        if (chick->unlockText && !chick->unlockText->text.empty())
            labels.emplace_back(chick->unlockText.get(), 3);
    ASSERT_GE(labels.size(), 33u);  // and the six chicks of the one-tap tasks

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer);
    {
        engine::sdl::FrameRenderer frames(renderer);
        ASSERT_TRUE(frames.HasFont());
        struct Expect {
            const char* path;
            size_t lines;
        };
        for (const Expect& e : {Expect{"Canvas/PanelPush/RestartConfirm/Card/Question", 2},
                                Expect{"Canvas/PanelGameOver/Card/RankText", 1},
                                Expect{"Canvas/PanelGameOver/Card/RecordText", 1},
                                Expect{"Canvas/PanelStart/BestScoreText", 1},
                                Expect{"Canvas/PanelRanking/EmptyText/Text", 1},
                                Expect{"Canvas/PanelRanking/EmptyText/Hint", 1}}) {
            const engine::GameObject* obj = world.FindPath(e.path);
            ASSERT_TRUE(obj) << e.path;
            labels.emplace_back(obj->Get<engine::Text>(), e.lines);
        }
        for (const auto& [labelPointer, expectedLines] : labels) {
            const engine::Text& label = *labelPointer;
            const engine::GameObject* obj = &label.gameObject();
            SCOPED_TRACE(label.text);
            ASSERT_FALSE(label.text.empty());
            float l, b, r, t;
            label.ScreenRect(l, b, r, t);
            const int pixelSize = std::max(
                1, static_cast<int>(std::lround(static_cast<float>(label.fontSize) *
                                                std::fabs(obj->transform().LossyScale().y))));
            const auto lines =
                frames.TextLines(label.text, pixelSize, label.bold, static_cast<int>(r - l));
            // A skin's lock may take up to three lines; the others their exact count.
            if (expectedLines == 3)
                EXPECT_LE(lines.size(), expectedLines) << label.text;
            else
                EXPECT_EQ(lines.size(), expectedLines) << label.text;
            TTF_Font* font = TTF_OpenFont(fontPath.c_str(), pixelSize);
            ASSERT_TRUE(font);
            TTF_SetFontStyle(font, label.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
            for (size_t i = 0; i < lines.size(); ++i) {
                int lw = 0, lh = 0;
                ASSERT_EQ(TTF_SizeUTF8(font, lines[i].c_str(), &lw, &lh), 0);
                EXPECT_LE(static_cast<float>(lw), r - l) << lines[i];
                if (i > 0) {
                    EXPECT_GE(Letters(lines[i]), 2) << lines[i];
                }
            }
            const int height =
                static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
            EXPECT_LE(static_cast<float>(height), t - b + 0.5f) << label.text;
            TTF_CloseFont(font);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

INSTANTIATE_TEST_SUITE_P(Screens, NewTexts,
                         testing::Values(std::pair{1080, 1920}, std::pair{1080, 2340},
                                         std::pair{768, 1024}, std::pair{640, 1136},
                                         std::pair{540, 960}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
