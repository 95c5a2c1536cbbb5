// Pictures of every screen, reached through the buttons as a player would, drawn off-screen.
#include "game/app/screen_tour.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/backend/sdl/sdl_app.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/app/app_identity.h"
#include "game/app/game_scene.h"
#include "game/board/game_controller.h"
#include "game/player/player_info.h"

namespace {

class Tour {
  public:
    Tour(const std::string& dir, SessionOptions options)
        : dir_(dir), session_(std::move(options)) {}

    bool Press(const std::string& path) {
        engine::GameObject* o = session_.world().FindPath(path);
        auto* button = o ? o->Get<engine::Selectable>() : nullptr;
        if (!button) {
            std::fprintf(stderr, "screen tour: no control at %s\n", path.c_str());
            ok_ = false;
            return false;
        }
        button->Click();
        session_.StepSeconds(0.6);
        return true;
    }
    void Shot(const std::string& name) {
        if (writeFailed_) return;  // the folder takes no pictures: one line says so, not twelve
        const std::string path = (std::filesystem::path(dir_) / (name + ".png")).string();
        if (const auto failed = engine::sdl::TryRenderToPng(session_.world(), path,
                                                            identity::AdPlaceholderTexts())) {
            std::fprintf(stderr, "screen tour: %s\n", failed->c_str());
            ok_ = false;
            writeFailed_ = true;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    // A board on which no two neighbours share a colour: no merge is left.
    void NoMergeLeft() {
        std::vector<std::string> rows;
        for (int y = 0; y < 6; ++y) {
            std::string row;
            for (int x = 0; x < 5; ++x)
                row += std::string(x ? " " : "") + ((x + y) % 2 ? "b3" : "l2");
            rows.push_back(row);
        }
        std::string error;
        if (!session_.LayOutBoard(rows, error)) {
            std::fprintf(stderr, "screen tour: %s\n", error.c_str());
            ok_ = false;
        }
        session_.StepFrames(2);
    }
    GameSession& session() { return session_; }
    bool Ok() const { return ok_; }

  private:
    std::string dir_;
    GameSession session_;
    bool ok_ = true;
    bool writeFailed_ = false;
};

}  // namespace

int RenderScreenTour(const std::string& dir, SessionOptions options) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "fieldforge: cannot create the folder %s for the screens: %s\n",
                     dir.c_str(), ec.message().c_str());
        return 1;
    }
    engine::Log::SetEcho(false);
    Tour t(dir, std::move(options));
    t.session().StepSeconds(0.5);
    t.Shot("01-start");
    t.Press("Canvas/PanelStart/StartButton");
    t.session().Settle();
    t.session().StepSeconds(0.5);
    t.Shot("02-guidance-page-1");
    t.Press("Canvas/PanelGuidance/TipMenuEquip/CloseButton");
    t.Shot("03-guidance-page-2");
    t.Press("Canvas/PanelGuidance/TipMenuSkill/CloseButton");
    t.Shot("04-game");
    t.Press("Canvas/PanelMain/HUD/PauseButton");
    t.Shot("05-pause");
    t.Press("Canvas/PanelPush/TaskButton");
    t.Shot("06-tasks");
    t.Press("Canvas/PanelTask/CloseButton");
    t.Press("Canvas/PanelPush/EquipButton");
    t.Shot("07-collection");
    t.Press("Canvas/PanelEquip/CloseButton");
    t.Press("Canvas/PanelPush/RankingButton");
    t.Shot("08-ranking");
    t.Press("Canvas/PanelRanking/CloseButton");
    t.Press("Canvas/PanelPush/ContinueButton");
    t.Press("Canvas/PanelMain/PanelButtom/HammerButton");
    t.Shot("09-skill-choosing");
    t.session().TapCell(2, 3);
    t.session().StepSeconds(0.5);
    t.Shot("10-skill-confirming");
    t.Press("Canvas/PanelTip/ButtonTipMenu/YesButton");
    t.session().Settle();
    t.NoMergeLeft();
    GameController::Instance()->OnEndGame();
    t.session().StepSeconds(0.5);
    t.Shot("11-mask");
    auto* player = playerInfo::Instance();
    player->HammerNumber(0);
    player->ColorNumber(0);
    player->MoveNumber(0);
    GameController::Instance()->OnEndGame();
    t.session().StepSeconds(0.8);
    t.Shot("12-game-over");
    return t.Ok() ? 0 : 1;
}
