// The task table's texts (and each row's progress line) as the task list and the task tip draw
// them: each fits its label on one line, measured in the font the window draws with, at the size
// the canvas gives it.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/backend/sdl/frame_renderer.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/app/game_scene.h"
#include "game/board/eliminate_manager.h"
#include "game/config/config_manager.h"
#include "game/player/player_info.h"
#include "game/ui/panel_task.h"
#include "quiet_log.h"

namespace {

class Fonts {
  public:
    explicit Fonts(std::string path) : path_(std::move(path)) {
        if (!TTF_WasInit()) TTF_Init();
    }
    ~Fonts() {
        for (auto& [size, font] : fonts_)
            if (font) TTF_CloseFont(font);
    }
    // The width in pixels of a text drawn as the label draws it, or -1 without the font.
    int Width(const engine::Text& label, const std::string& text) {
        TTF_Font*& font = fonts_[PixelSize(label)];
        if (!font) font = TTF_OpenFont(path_.c_str(), PixelSize(label));
        if (!font) return -1;
        TTF_SetFontStyle(font, label.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : -1;
    }
    // The renderer's pixel size: the label's font size scaled with its object.
    static int PixelSize(const engine::Text& label) {
        const float scale = std::fabs(label.gameObject().transform().LossyScale().y);
        return std::max(1,
                        static_cast<int>(std::lround(static_cast<float>(label.fontSize) * scale)));
    }
    static float BoxWidth(const engine::Text& label) {
        float l = 0, b = 0, r = 0, t = 0;
        label.ScreenRect(l, b, r, t);
        return r - l;
    }

  private:
    std::string path_;
    std::map<int, TTF_Font*> fonts_;
};

class TaskTexts : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(TaskTexts, EveryRowAndEveryTipFitsOneLine) {
    std::string message;
    const std::string fontPath = engine::sdl::FindCjkFont(message);
    ASSERT_FALSE(fontPath.empty()) << message;
    Fonts fonts(fontPath);

    const auto [w, h] = GetParam();
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = w;
    o.screenHeight = h;
    GameSession session(o);
    // The progress lines at their widest: counts far past every threshold.
    playerInfo::Instance()->ScoreNumber(99999);
    playerInfo::Instance()->StepNumber(9999);
    EliminateManager::Instance()->WhiteSoilNumber(999);
    session.world().FindPath("Canvas/PanelStart/TaskButton")->Get<engine::Button>()->Click();
    session.StepFrames(1);

    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    const auto items = session.world().FindPath("Canvas/PanelTask/TaskList")->Children();
    ASSERT_EQ(items.size(), rows.size());
    for (const auto& child : items) {
        const auto* item = child->Get<TaskItem>();
        ASSERT_TRUE(item);
        for (const engine::Text* label :
             {item->TaskRequireDescriptionText.get(), item->TaskRewardDescriptionText.get(),
              item->progressText.get()}) {
            ASSERT_TRUE(label);
            const int width = fonts.Width(*label, label->text);
            ASSERT_GT(width, 0) << label->text;
            EXPECT_LE(static_cast<float>(width), Fonts::BoxWidth(*label))
                << label->text << " (" << Fonts::PixelSize(*label) << " px)";
        }
    }

    // The tip announces the reward text alone.
    const auto* tip = session.world().FindPath("Canvas/PanelMain/HUD/TaskTipMenu/TaskTipText/Text");
    ASSERT_TRUE(tip);
    const auto* tipLabel = tip->Get<engine::Text>();
    ASSERT_TRUE(tipLabel);
    for (const auto& row : rows) {
        const int width = fonts.Width(*tipLabel, row->TaskRewardDescription());
        ASSERT_GT(width, 0) << row->TaskRewardDescription();
        EXPECT_LE(static_cast<float>(width), Fonts::BoxWidth(*tipLabel))
            << row->TaskRewardDescription() << " (" << Fonts::PixelSize(*tipLabel) << " px)";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TaskTexts,
                         testing::Values(std::pair{1080, 1920}, std::pair{1080, 2340},
                                         std::pair{768, 1024}, std::pair{640, 1136},
                                         std::pair{540, 960}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
