#include "game/app/game_scene.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/ads/ad_sdk.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "game/ads/ad_manager.h"
#include "game/ads/ad_tool.h"
#include "game/ads/game_enter.h"
#include "game/app/app_identity.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/config/config_manager.h"
#include "game/events/event_manager.h"
#include "game/player/player_info.h"
#include "game/services/audio_manager.h"
#include "game/services/camera_abaptive.h"
#include "game/services/debug_manager.h"
#include "game/ui/equip_spri_item.h"
#include "game/ui/keyboard_play.h"
#include "game/ui/screens_layout.h"
#include "game/ui/ui_mangger.h"

namespace {

constexpr int kColourCount = 6;  // Brown to White: the range of new tiles' colours
constexpr int kLevelCount = 20;  // One to Twenty

// The plain ground picture of a colour: a shipped picture of that name in "SoilPlain", or a
// flat square of the colour.
engine::SpritePtr PlainGround(engine::World& world, ColorType c) {
    for (const auto& s : world.resources().LoadSprites("SoilPlain"))
        if (s->name == ToString(c)) return s;
    static const engine::Color kTints[kColourCount] = {
        engine::Color::FromBytes(150, 104, 64), engine::Color::FromBytes(150, 214, 96),
        engine::Color::FromBytes(46, 128, 70),  engine::Color::FromBytes(238, 200, 76),
        engine::Color::FromBytes(242, 186, 36), engine::Color::FromBytes(232, 236, 240)};
    auto s = std::make_shared<engine::Sprite>();
    s->name = ToString(c);
    s->width = s->height = 100;
    s->tint = kTints[ToInt(c)];
    return s;
}

struct TileClips {
    engine::AnimationClipPtr rest, levelUp, chosen, hint, twinkle;
};

TileClips MakeTileClips(float levelUpLength) {
    using engine::AnimationClipBuilder;
    const float half = levelUpLength * 0.5f;
    return {
        AnimationClipBuilder("SoilIdle", 0.f).Scale(0.f, {1, 1, 1}).Build(),
        AnimationClipBuilder("EquipLevelUp", levelUpLength)
            .Scale(0.f, {1, 1, 1})
            .Scale(half * 0.5f, {1.18f, 1.18f, 1})
            .Scale(half, {0.96f, 0.96f, 1})
            .Scale(levelUpLength, {1, 1, 1})
            .Build(),
        // The chosen and hint looks end on a held state, so a settled board draws nothing new
        // until it changes (an idle window costs no CPU).
        AnimationClipBuilder("SoilChoose", 0.25f)
            .Scale(0.f, {1, 1, 1})
            .Scale(0.12f, {0.84f, 0.84f, 1})
            .Scale(0.25f, {0.9f, 0.9f, 1})
            .Tint(0.f, {1, 1, 1, 1})
            .Tint(0.25f, {0.8f, 0.85f, 1.f, 1})
            .Build(),
        AnimationClipBuilder("SoilHint", 0.6f)
            .Tint(0.f, {1, 1, 1, 1})
            .Tint(0.3f, {1.35f, 1.35f, 1.2f, 1})
            .Tint(0.6f, {1.18f, 1.18f, 1.08f, 1})
            .Scale(0.f, {1, 1, 1})
            .Scale(0.3f, {1.06f, 1.06f, 1})
            .Scale(0.6f, {1.03f, 1.03f, 1})
            .Build(),
        AnimationClipBuilder("Twinkle", 0.35f)
            .Alpha(0.f, 0.f)
            .Alpha(0.08f, 1.f)
            .Alpha(0.35f, 0.f)
            .Scale(0.f, {0.8f, 0.8f, 1})
            .Scale(0.35f, {1.3f, 1.3f, 1})
            .Build(),
    };
}

engine::SpritePtr Glow() {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "Glow";
    s->width = s->height = 110;
    s->tint = {1.f, 1.f, 0.85f, 0.8f};
    return s;
}

}  // namespace

engine::Template PlaceholderTemplate() {
    return {"SoilEmpty", [](engine::GameObject& root) { root.Add<SoilItemData>(); }};
}

engine::Template TileTemplate(engine::World& world, const SceneSettings& settings) {
    std::vector<ColorSprite> colours;
    for (int c = 0; c < kColourCount; ++c)
        colours.push_back(
            {static_cast<ColorType>(c), PlainGround(world, static_cast<ColorType>(c))});
    // The per-level picture choosers live under "EquipPictures".
    std::vector<EquipSprite> levels;
    engine::GameObject* pictures = world.Find("EquipPictures");
    for (int l = 0; l < kLevelCount; ++l) {
        engine::GameObject* holder =
            pictures ? pictures->FindChild(std::to_string(l + 1)) : nullptr;
        levels.push_back({static_cast<EquipType>(l),
                          holder ? engine::LinkTo(holder) : engine::Link<engine::GameObject>{}});
    }
    const TileClips clips = MakeTileClips(settings.levelUpClipLength);
    const engine::SpritePtr glow = Glow();
    return {"Soil", [=](engine::GameObject& root) {
                engine::World& w = root.world();
                root.Add<SoilItemData>();
                auto& colour = root.Add<SoilItemColor>();
                colour.arrColorSprites = colours;
                colour.arrEquipSprite = levels;
                colour.soilAni = clips.rest;
                colour.aniClass = clips.levelUp;
                colour.aniByChoose = clips.chosen;
                colour.aniTenDetection = clips.hint;
                colour.twinkleAni = clips.twinkle;
                root.Add<SoilItemClear>();
                root.Add<SoilItemMove>();
                root.Add<engine::BoxCollider>().size = {1.f, 1.f, 0.2f};
                root.Add<engine::AnimationPlayer>().clips = {clips.rest, clips.levelUp,
                                                             clips.chosen, clips.hint};
                w.CreateObject("SoilSprite", &root).Add<engine::SpriteRenderer>().sortingOrder = 0;
                auto& pet = w.CreateObject("PetSprite", &root).Add<engine::SpriteRenderer>();
                pet.sortingOrder = 3;
                auto& compound = w.CreateObject("Compound", &root);
                compound.Add<engine::AnimationPlayer>().clips = {clips.twinkle};
                auto& shine = compound.Add<engine::SpriteRenderer>();
                shine.sprite = glow;
                shine.sortingOrder = 40;
                compound.transform().animAlpha = 0.f;
            }};
}

void BuildGameScene(engine::World& world, const SceneSettings& s) {
    auto& camera = world.CreateObject("Main Camera");
    camera.transform().Position({0.f, 0.f, -10.f});
    camera.Add<engine::Camera>().orthographicSize = s.cameraSize;

    // Level picture choosers first: the tile template links to them.
    auto& pictures = world.CreateObject("EquipPictures");
    for (int l = 1; l <= kLevelCount; ++l)
        world.CreateObject(std::to_string(l), &pictures).Add<EquipSpriItem>().index_Equip = l;

    const auto tasks = world.resources().LoadTextAsset("Tables/TaskInfo.csv");
    const auto equips = world.resources().LoadTextAsset("Tables/EquipInfo.csv");
    const engine::Template tile = TileTemplate(world, s);
    engine::Template managers{
        "Managers", [&](engine::GameObject& root) {
            engine::World& w = root.world();
            w.CreateObject("DebugManager", &root).Add<DebugManager>();
            w.CreateObject("EventManager", &root).Add<EventManager>();
            auto& config = w.CreateObject("ConfigManager", &root).Add<ConfigManager>();
            config.csvTaskInfo = tasks.value_or(engine::TextAsset{"TaskInfo", ""});
            config.csvEquipInfo = equips.value_or(engine::TextAsset{"EquipInfo", ""});
            w.CreateObject("playerInfo", &root).Add<playerInfo>();
            auto& audio = w.CreateObject("AudioManager", &root);
            auto& audioManager = audio.Add<AudioManager>();
            auto& bg = w.CreateObject("BGAudio", &audio).Add<engine::AudioSource>();
            bg.loop = bg.playOnAwake = true;
            audioManager.BGAudio = engine::LinkTo(&bg);
            audioManager.EffectAudio =
                engine::LinkTo(&w.CreateObject("EffectAudio", &audio).Add<engine::AudioSource>());
            audioManager.TipAudio =
                engine::LinkTo(&w.CreateObject("TipAudio", &audio).Add<engine::AudioSource>());
            w.CreateObject("UIMangger", &root).Add<UIMangger>();
            w.CreateObject("GameController", &root).Add<GameController>();
        }};
    world.Instantiate(managers, nullptr);
    // Before the board: a key's tap reaches the board's touch poll in the same frame.
    world.CreateObject("KeyboardPlay").Add<KeyboardPlay>();

    engine::Template game{"GameRoot", [&](engine::GameObject& root) {
                              auto& boardObject = root.world().CreateObject("Board", &root);
                              boardObject.transform().LocalPosition(s.boardPosition);
                              auto& board = boardObject.Add<EliminateManager>();
                              board.xCol = s.columns;
                              board.yRow = s.rows;
                              board.fillTime = s.fillTime;
                              board.equipTime = s.equipTime;
                              board.arrSoilPrefabs = {{SoilType::EMPTYE, PlaceholderTemplate()},
                                                      {SoilType::NORMAL, tile}};
                          }};
    engine::GameObject& gameRoot = world.Instantiate(game, s.rootPosition, nullptr);

    // The screen-space canvas; its camera fit also moves the game root on very tall screens.
    engine::Camera* cameraComponent = camera.Get<engine::Camera>();
    engine::Template canvas{"Canvas", [&](engine::GameObject& root) {
                                auto& scaler = root.Add<engine::CanvasScaler>();
                                scaler.referenceResolution = {640.f, 1136.f};
                                root.Add<engine::Canvas>();
                                auto& fit = root.Add<CameraAbaptive>();
                                fit.gameController = engine::LinkTo(&gameRoot);
                                fit._camera = engine::LinkTo(cameraComponent);
                            }};
    engine::GameObject& canvasRoot = world.Instantiate(canvas, nullptr);
    BuildScreens(world, canvasRoot);
}

void BuildEntryScene(engine::World& world) {
    world.CreateObject("GameEnter").Add<GameEnter>();
}

// ---- GameSession ----

namespace {

std::string FreshTempDir() {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("fieldforge-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

void ClaimDataFolder(engine::World& world) {
    engine::FileSystem& files = world.files();
    switch (files.ClaimWritableDir()) {
        case engine::FolderLock::Outcome::Owned:
            return;
        case engine::FolderLock::Outcome::Unavailable:
            // The writes will fail too, or succeed unguarded; either way the game plays on.
            engine::Log::Write("the data folder " + files.WritableDir() + " cannot be locked (" +
                               files.ClaimError() + "); a second copy of the game on it would " +
                               "not be noticed");
            return;
        case engine::FolderLock::Outcome::HeldElsewhere:
            break;
    }
    // Two copies writing one folder would each write their own documents over the other's:
    // this one plays on, and the documents, the kept game, the ranking, the journal and the
    // preferences are read but never written, moved aside or removed.
    engine::Log::Error("the data folder " + files.WritableDir() +
                       " is in use by another copy of the game; this run plays on and writes "
                       "nothing there");
    world.prefs().SetReadOnly(true);
}

GameSession::GameSession(SessionOptions o) {
    if (o.dataDir.empty()) {
        dataDir_ = FreshTempDir();
        ownsDataDir_ = true;
    } else {
        dataDir_ = o.dataDir;
    }
    const std::string assets = o.assetsDir.empty() ? std::string(FF_ASSETS_DIR) : o.assetsDir;
    engine::WorldConfig config;
    config.seed = o.seed;
    config.writableDir = dataDir_;
    config.dataFolderName = identity::kDataFolderName;
    config.readOnlyDir = assets;
    // An artist's pictures and sounds first, then the generated ones, then the shipped data.
    config.resourceRoots = {assets + "/Resources"};
#ifdef FF_RESOURCES_DIR
    config.resourceRoots.push_back(o.resourcesDir.empty() ? FF_RESOURCES_DIR : o.resourcesDir);
#else
    if (!o.resourcesDir.empty()) config.resourceRoots.push_back(o.resourcesDir);
#endif
    config.resourceRoots.push_back(assets);
    config.screenWidth = o.screenWidth;
    config.screenHeight = o.screenHeight;
    config.keepPictureFiles = o.keepPictureFiles;
    world_ = std::make_unique<engine::World>(config);
    ClaimDataFolder(*world_);
    if (o.date) world_->clock().Fix(*o.date);
    loop_ = std::make_unique<engine::HeadlessBackend>(*world_);
    const SceneSettings settings = o.settingsFromAssets ? SceneSettings::Load(assets) : o.settings;
    // A run starts as a player's start does: the entry scene reads the ad-id file and then
    // loads "Game". The advertising singletons are per run, like a process.
    Ad::Tool::AdManager::DestroyInstance();
    Ad::Tool::AdTool::DestroyInstance();
    engine::ads::AdSdk::Shared().Reset(o.adSettings);
    world_->RegisterScene(kEntryScene, BuildEntryScene);
    world_->RegisterScene("Game",
                          [settings, mute = o.mute, keep = o.keepGameInProgress](engine::World& w) {
                              BuildGameScene(w, settings);
                              // Before the first frame, in which the music starts.
                              if (mute) AudioManager::Instance()->MuteForRun();
                              GameController::Instance()->GameKeeper().SetEnabled(keep);
                          });
    world_->OpenScene(kEntryScene);
    loop_->RunUntil([this] { return world_->ActiveSceneName() == "Game"; }, 10);
    loop_->Step();  // the game scene's first frame: documents, target frame rate, music
}

GameSession::~GameSession() {
    loop_.reset();
    world_.reset();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void GameSession::StartGame() {
    GameController::Instance()->IsGameOver(false);
    GameController::Instance()->OnStartGame();
}

engine::Vec2 GameSession::CellScreenPoint(int x, int y) {
    const engine::Vec3 p = EliminateManager::Instance()->CorrectPosition(x, y);
    return world_->MainCamera()->WorldToScreenPoint(p).xy();
}

void GameSession::TapCell(int x, int y) {
    loop_->Tap(CellScreenPoint(x, y));
}

bool GameSession::Busy() const {
    auto* board = EliminateManager::Instance();
    if (board->IsBusy() || board->IsFill()) return true;
    // A tile being removed finishes one frame after it started.
    for (const auto& child : board->gameObject().Children())
        if (auto* clear = child->Get<SoilItemClear>(); clear && clear->IsClearing()) return true;
    return false;
}

bool GameSession::Settle(double maxSeconds) {
    const long long frames = static_cast<long long>(maxSeconds / loop_->FrameTime()) + 1;
    // Scripted touches are part of what must settle: a tap waiting for its frame comes first.
    return loop_->RunUntil([this] { return !loop_->HasPendingInput() && !Busy(); }, frames);
}

// ---- board notation ----

namespace {

struct CellCode {
    char letter;
    ColorType colour;
    SoilType kind;
};
constexpr CellCode kCodes[] = {{'b', ColorType::Brown, SoilType::NORMAL},
                               {'l', ColorType::Green_Light, SoilType::NORMAL},
                               {'d', ColorType::Green_Bottle, SoilType::NORMAL},
                               {'y', ColorType::Yellow, SoilType::NORMAL},
                               {'W', ColorType::White, SoilType::WRITE},
                               {'G', ColorType::Gold, SoilType::GOLD}};

std::vector<std::string> SplitCells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cur;
    for (char c : row) {
        if (c == ' ') {
            if (!cur.empty()) cells.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) cells.push_back(cur);
    return cells;
}

}  // namespace

bool GameSession::LayOutBoard(const std::vector<std::string>& rows, std::string& error) {
    auto* board = EliminateManager::Instance();
    if (static_cast<int32_t>(rows.size()) != board->yRow) {
        error = "the board has " + std::to_string(board->yRow) + " rows, the layout " +
                std::to_string(rows.size());
        return false;
    }
    struct Cell {
        bool empty;
        CellCode code;
        int level;
    };
    std::vector<std::vector<Cell>> cells;
    for (size_t y = 0; y < rows.size(); ++y) {
        const auto parts = SplitCells(rows[y]);
        if (static_cast<int32_t>(parts.size()) != board->xCol) {
            error = "row " + std::to_string(y) + " has " + std::to_string(parts.size()) +
                    " cells, the board " + std::to_string(board->xCol) + " columns";
            return false;
        }
        std::vector<Cell> line;
        for (const auto& p : parts) {
            if (p == ".") {
                line.push_back({true, {}, 0});
                continue;
            }
            const CellCode* code = nullptr;
            for (const auto& c : kCodes)
                if (c.letter == p[0]) code = &c;
            int level = 0;
            const bool digits =
                p.size() >= 2 && p.size() <= 3 &&
                std::all_of(p.begin() + 1, p.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            if (digits) level = std::stoi(p.substr(1));
            if (!code || !digits || level < 1 || level > 20) {
                error = "cell \"" + p + "\" in row " + std::to_string(y) +
                        " is not a colour letter and a level 1 to 20";
                return false;
            }
            line.push_back({false, *code, level});
        }
        cells.push_back(std::move(line));
    }
    board->ClearAllSoil();
    board->isUsingSkills = false;
    board->skillIndex = 0;
    board->enteredSoil.reset();
    board->pressedSoil.reset();
    const engine::Template& tile = board->dictSoilPrefab.at(SoilType::NORMAL);
    for (int32_t x = 0; x < board->xCol; ++x) {
        for (int32_t y = 0; y < board->yRow; ++y) {
            const Cell& c = cells[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (c.empty) {
                board->CreatNewSoil(x, y, SoilType::EMPTYE);
                continue;
            }
            auto& clone =
                world_->Instantiate(tile, board->CorrectPosition(x, y), &board->gameObject());
            auto* data = clone.Get<SoilItemData>();
            data->Init(x, y, c.code.kind);
            board->arrSoil.Set(x, y, engine::LinkTo(data));
            auto* colour = clone.Get<SoilItemColor>();
            colour->SetColor(c.code.colour);
            colour->SetEquipClor(static_cast<EquipType>(c.level - 1));
            data->OpenCollider();
        }
    }
    board->DetectionSoilCoalesce();
    board->PlayTenSoilTipGradualChange();
    return true;
}

std::vector<std::string> GameSession::BoardRows() const {
    auto* board = EliminateManager::Instance();
    std::vector<std::string> rows;
    for (int32_t y = 0; y < board->yRow; ++y) {
        std::string row;
        for (int32_t x = 0; x < board->xCol; ++x) {
            if (x) row += ' ';
            const SoilItemData* t = board->arrSoil.At(x, y);
            const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
            if (!c) {
                row += '.';
                continue;
            }
            char letter = '?';
            for (const auto& code : kCodes)
                if (code.colour == c->color) letter = code.letter;
            row += letter + std::to_string(ToInt(c->equipColor) + 1);
        }
        rows.push_back(row);
    }
    return rows;
}
