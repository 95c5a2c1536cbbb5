// The skill confirmation questions, asked as a player meets them and drawn off-screen: at the
// tip panel's size no line holds a single character (nor a mark alone), and the picture shows
// exactly the lines the renderer broke the text into.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ads/ad_sdk.h"
#include "engine/backend/sdl/frame_renderer.h"
#include "engine/backend/sdl/png_file.h"
#include "engine/backend/sdl/sdl_app.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/app/app_identity.h"
#include "game/app/game_scene.h"
#include "quiet_log.h"

namespace {

struct Skill {
    const char* button;
    std::vector<std::pair<int, int>> tiles;  // what the player picks
};

const Skill kSkills[] = {{"HammerButton", {{2, 2}}},
                         {"ColorButton", {{0, 0}, {1, 0}}},
                         {"MoveButton", {{0, 0}, {1, 0}}}};

// Characters that are not punctuation or spaces.
int Letters(const std::string& line) {
    static const std::string kMarks = "，。？！、；：）」』》（「『《…";
    int n = 0;
    for (size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        const std::string c = line.substr(i, len);
        const bool mark = len == 1 ? !std::isalnum(b) : kMarks.find(c) != std::string::npos;
        if (!mark) ++n;
        i += len;
    }
    return n;
}

bool Dark(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return r + g + b < 3 * 150;  // the ink, not the parchment
}

struct Band {
    int top, bottom;  // image rows, inclusive
    int left, right;  // image columns, inclusive
};

// The runs of rows with ink in a rectangle of the picture; runs closer than `join` rows are one
// line (strokes of one glyph row can leave blank rows between them).
std::vector<Band> InkBands(SDL_Surface* s, SDL_Rect r, int join) {
    std::vector<Band> bands;
    int blank = join + 1;
    for (int y = std::max(0, r.y); y < std::min(s->h, r.y + r.h); ++y) {
        int left = -1, right = -1;
        for (int x = std::max(0, r.x); x < std::min(s->w, r.x + r.w); ++x)
            if (Dark(s, x, y)) {
                if (left < 0) left = x;
                right = x;
            }
        if (left < 0) {
            ++blank;
            continue;
        }
        if (blank > join || bands.empty()) bands.push_back({y, y, left, right});
        Band& b = bands.back();
        b.bottom = y;
        b.left = std::min(b.left, left);
        b.right = std::max(b.right, right);
        blank = 0;
    }
    return bands;
}

bool FullScreenAdShowing() {
    for (const auto& ad : engine::ads::AdSdk::Shared().VisibleAds())
        if (ad.kind != engine::ads::VisibleAdKind::BannerStrip) return true;
    return false;
}

struct QuestionCase {
    int width, height;
    int skill;  // index into kSkills
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " " << kSkills[c.skill].button;
}

class ConfirmationQuestions : public testing::TestWithParam<QuestionCase> {};

TEST_P(ConfirmationQuestions, NoLineHoldsASingleCharacter) {
    const QuestionCase c = GetParam();
    const Skill& skill = kSkills[c.skill];
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = c.width;
    o.screenHeight = c.height;
    GameSession session(o);
    engine::World& world = session.world();
    const auto press = [&](const std::string& path) {
        engine::GameObject* obj = world.FindPath(path);
        ASSERT_TRUE(obj && obj->Get<engine::Button>()) << path;
        obj->Get<engine::Button>()->Click();
        session.StepFrames(2);
    };
    session.StartGame();
    ASSERT_TRUE(session.Settle());
    press("Canvas/PanelGuidance/TipMenuEquip/CloseButton");
    press("Canvas/PanelGuidance/TipMenuSkill/CloseButton");
    std::string error;
    ASSERT_TRUE(session.LayOutBoard({"b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1", "b1 l1 b1 l1 b1",
                                     "l1 b1 l1 b1 l1", "d1 y1 d1 y1 d1", "b1 b1 b1 l1 y1"},
                                    error))
        << error;
    session.StepFrames(1);
    press(std::string("Canvas/PanelMain/PanelButtom/") + skill.button);
    // The skill's rewarded ad covers the screen for a moment; the viewer closes it.
    for (int frame = 0; frame < 600 && FullScreenAdShowing(); ++frame)
        session.StepFrames(1);
    for (const auto& [x, y] : skill.tiles) {
        session.TapCell(x, y);
        session.StepFrames(2);
    }
    engine::GameObject* label = world.FindPath("Canvas/PanelTip/ButtonTipMenu/TipMenu/TipText");
    ASSERT_TRUE(label && label->ActiveInHierarchy()) << "the question is not shown";
    const engine::Text& text = *label->Get<engine::Text>();
    ASSERT_FALSE(text.text.empty());
    float l, b, r, t;
    text.ScreenRect(l, b, r, t);
    const int pixelSize = static_cast<int>(std::lround(
        static_cast<float>(text.fontSize) * std::fabs(label->transform().LossyScale().y)));

    // The lines as the renderer breaks them, in its font, at the label's size.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer);
    std::vector<std::string> lines;
    {
        engine::sdl::FrameRenderer frames(renderer);
        ASSERT_TRUE(frames.HasFont());
        lines = frames.TextLines(text.text, pixelSize, text.bold, static_cast<int>(r - l));
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_GE(Letters(line), 2) << text.text << ": the line \"" << line << "\"";

    // The picture shows those lines, each at least two characters wide: two characters of this
    // font are about two ems of ink, one with its question mark less than 1.8.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ff-question-" + std::to_string(c.width) + "x" +
                               std::to_string(c.height) + "-" + skill.button + ".png"))
                                 .string();
    ASSERT_TRUE(engine::sdl::RenderToPng(world, path, identity::AdPlaceholderTexts()));
    SDL_Surface* picture = engine::sdl::LoadPng(path, error);
    ASSERT_TRUE(picture);
    const SDL_Rect box{static_cast<int>(l), c.height - static_cast<int>(t), static_cast<int>(r - l),
                       static_cast<int>(t - b)};
    const auto bands = InkBands(picture, box, pixelSize / 6);
    EXPECT_EQ(bands.size(), lines.size()) << text.text;
    for (const Band& band : bands)
        EXPECT_GE(band.right - band.left + 1, pixelSize * 2)
            << text.text << ": a line of ink " << band.right - band.left + 1 << " px wide at "
            << pixelSize << " px";
    SDL_FreeSurface(picture);
}

std::vector<QuestionCase> Cases() {
    const std::pair<int, int> screens[] = {{540, 960},   {1080, 1920}, {720, 1280},
                                           {1080, 2340}, {768, 1024},  {1280, 720}};
    std::vector<QuestionCase> cases;
    for (const auto& [w, h] : screens)
        for (int skill = 0; skill < 3; ++skill)
            cases.push_back({w, h, skill});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, ConfirmationQuestions, testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "_" +
                                    kSkills[info.param.skill].button;
                         });

// The rules page a device shows at its first game: each rule's lines, as the renderer breaks
// them, are drawn inside the rule's box and no ink spills into the strips just above and below
// it (the rules lie further apart than the strips are high).
class RulesPage : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(RulesPage, EveryRuleFitsItsBox) {
    const auto [w, h] = GetParam();
    const testsupport::QuietLog quiet;
    SessionOptions o;
    o.screenWidth = w;
    o.screenHeight = h;
    GameSession session(o);
    engine::World& world = session.world();
    session.StartGame();
    ASSERT_TRUE(session.Settle());
    ASSERT_TRUE(world.FindPath("Canvas/PanelGuidance/TipMenuEquip")->ActiveInHierarchy());
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ff-rules-" + std::to_string(w) + "x" + std::to_string(h) + ".png"))
                                 .string();
    ASSERT_TRUE(engine::sdl::RenderToPng(world, path, identity::AdPlaceholderTexts()));
    std::string error;
    SDL_Surface* picture = engine::sdl::LoadPng(path, error);
    ASSERT_TRUE(picture) << error;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer);
    {
        engine::sdl::FrameRenderer frames(renderer);
        ASSERT_TRUE(frames.HasFont());
        for (const char* name : {"Merge", "White", "Tasks"}) {
            SCOPED_TRACE(name);
            engine::GameObject* label =
                world.FindPath(std::string("Canvas/PanelGuidance/TipMenuEquip/") + name);
            ASSERT_TRUE(label && label->Get<engine::Text>());
            const engine::Text& text = *label->Get<engine::Text>();
            const float scale = std::fabs(label->transform().LossyScale().y);
            const int pixelSize = static_cast<int>(std::lround(text.fontSize * scale));
            float l, b, r, t;
            text.ScreenRect(l, b, r, t);
            const auto lines =
                frames.TextLines(text.text, pixelSize, text.bold, static_cast<int>(r - l));
            const SDL_Rect box{static_cast<int>(l), h - static_cast<int>(t),
                               static_cast<int>(r - l), static_cast<int>(t - b)};
            EXPECT_EQ(InkBands(picture, box, pixelSize / 6).size(), lines.size()) << text.text;
            const int strip = std::max(2, static_cast<int>(6.f * scale));
            for (const SDL_Rect& out : {SDL_Rect{box.x, box.y - strip, box.w, strip},
                                        SDL_Rect{box.x, box.y + box.h, box.w, strip}})
                EXPECT_TRUE(InkBands(picture, out, 0).empty())
                    << text.text << ": ink outside its box, " << lines.size() << " lines at "
                    << pixelSize << " px in " << box.h << " px";
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    SDL_FreeSurface(picture);
}

INSTANTIATE_TEST_SUITE_P(Screens, RulesPage,
                         testing::Values(std::pair{540, 960}, std::pair{1080, 1920},
                                         std::pair{1080, 2340}, std::pair{768, 1024},
                                         std::pair{1280, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
