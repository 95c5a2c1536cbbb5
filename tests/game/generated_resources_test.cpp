// The pictures and sounds the build generates: every name the game looks up is there, at the
// size it is drawn for, and the sounds are the PCM format the back end plays.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "game/config/config_rows.h"
#include "game/config/csv_table.h"
#include "game/core/vocabulary.h"

namespace {

struct Size {
    int width, height;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

class GeneratedResources : public testing::Test {
  protected:
    void SetUp() override {
        engine::Resources shipped({FF_ASSETS_DIR});
        const auto tasks = shipped.LoadText("Tables/TaskInfo.csv");
        const auto equips = shipped.LoadText("Tables/EquipInfo.csv");
        ASSERT_TRUE(tasks && equips);
        ASSERT_FALSE(config::LoadRows(*tasks, tasks_));
        ASSERT_FALSE(config::LoadRows(*equips, equips_));
        ASSERT_GE(equips_.Size(), 2u);
    }

    // Every name must be a picture of the folder, of the given size; a failure names the
    // folder and the picture.
    void ExpectPictures(const std::string& folder, const std::vector<std::string>& names,
                        Size size) {
        const auto& sprites = res_.LoadSprites(folder);
        for (const auto& name : names) {
            const engine::Sprite* found = nullptr;
            for (const auto& s : sprites)
                if (s->name == name) found = s.get();
            if (!found) {
                ADD_FAILURE() << folder << "/" << name << " is missing";
                continue;
            }
            EXPECT_EQ(found->width, size.width) << folder << "/" << name;
            EXPECT_EQ(found->height, size.height) << folder << "/" << name;
            // A whole file ends with the IEND chunk and its CRC.
            const std::string bytes = ReadBytes(found->path);
            ASSERT_GE(bytes.size(), 12u) << found->path;
            EXPECT_EQ(bytes.substr(bytes.size() - 12),
                      std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12))
                << found->path;
        }
    }

    std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& s : res_.LoadSprites(folder))
            out.push_back(s->name);
        return out;
    }

    std::vector<std::string> LevelOneNames() const {
        auto names = config::Split(equips_.All().front()->EquipIcon(), '&');
        for (const auto& t : tasks_.All())
            if (!t->ChickenSkinIcon().empty()) names.push_back(t->ChickenSkinIcon());
        return names;
    }

    engine::Resources res_{{FF_RESOURCES_DIR}};
    config::RowMap<TaskInfoCfg> tasks_;
    config::RowMap<EquipInfoCfg> equips_;
};

TEST_F(GeneratedResources, EveryColourHasItsPlainAndSixteenConnectedGrounds) {
    std::vector<std::string> colours;
    for (int c = 0; c <= static_cast<int>(ColorType::White); ++c)
        colours.push_back(ToString(static_cast<ColorType>(c)));
    ExpectPictures("SoilPlain", colours, {100, 100});

    const struct {
        const char* folder;
        const char* prefix;
    } joined[] = {
        {"泥地", "1_"}, {"浅草地", "2_"}, {"深草地", "4_"}, {"麦田", "3_"}, {"银色", "5_"}};
    for (const auto& j : joined) {
        std::vector<std::string> names;
        for (int bits = 0; bits < 16; ++bits) {
            std::string name = j.prefix;
            for (int side = 3; side >= 0; --side)
                name += ((bits >> side) & 1) ? '1' : '0';
            names.push_back(name);
        }
        // The tile plus half the gap to each neighbour (110 px across, 115 down) and overlap.
        ExpectPictures(j.folder, names, {112, 118});
        EXPECT_EQ(Names(j.folder).size(), 16u) << j.folder;
    }
}

TEST_F(GeneratedResources, EveryEquipmentNameOfBothTablesHasItsBoardPictureAndCard) {
    const auto levelOne = LevelOneNames();
    ASSERT_FALSE(levelOne.empty());
    ExpectPictures("1", levelOne, {80, 80});
    ExpectPictures("UIEquip_1", levelOne, {120, 120});

    const auto rows = equips_.All();
    std::set<std::string> skins;
    for (size_t k = 1; k < rows.size(); ++k) {
        const auto names = config::Split(rows[k]->EquipIcon(), '|');
        const std::string level = std::to_string(k + 1);
        ExpectPictures(level, names, {80, 80});
        ExpectPictures("UIEquip_" + level, names, {120, 120});
        EXPECT_EQ(Names(level), Names("UIEquip_" + level)) << "level " << level;
        skins.insert(names.begin(), names.end());
    }
    // The skins that tasks unlock are among them.
    for (const auto& t : tasks_.All()) {
        if (t->EquipSkinIcon().empty()) continue;
        EXPECT_TRUE(skins.count(t->EquipSkinIcon())) << t->ID();
    }
}

TEST_F(GeneratedResources, PanelPicturesAreThereInTheOrderThePanelsTakeThem) {
    ExpectPictures("技能", {"1", "2", "3"}, {96, 96});

    std::vector<std::string> icons;
    for (const auto& t : tasks_.All())
        if (!t->TaskIcon().empty()) icons.push_back(t->TaskIcon());
    ASSERT_FALSE(icons.empty());
    ExpectPictures("TaskImg", icons, {72, 72});

    // Both folders are used by position: ranks 1, 2, 3, and the best game-over level first.
    const std::vector<std::string> medals = {"1_gold", "2_silver", "3_bronze"};
    EXPECT_EQ(Names("LevelIcon"), medals);
    ExpectPictures("LevelIcon", medals, {64, 64});
    const std::vector<std::string> levels = {"1_legend", "2_master", "3_farmer"};
    EXPECT_EQ(Names("WinLevel"), levels);
    ExpectPictures("WinLevel", levels, {256, 256});

    ExpectPictures("Glow", {"Glow"}, {110, 110});
}

TEST_F(GeneratedResources, SoundsAreMono16BitPcmOfTheirLength) {
    const struct {
        const char* folder;
        const char* name;
        float minSeconds, maxSeconds;
    } sounds[] = {{"BGAudio/", "BG", 16.f, 24.f},
                  {"EffectAudio/", "按钮点击", 0.04f, 0.2f},
                  // The merge ends before the upgrade's first level step replaces it.
                  {"EffectAudio/", "合成", 0.08f, 0.19f},
                  {"EffectAudio/", "升级", 0.05f, 0.15f},
                  {"TipAudio/", "失败", 0.8f, 2.f}};
    for (const auto& s : sounds) {
        const engine::AudioClip* clip = nullptr;
        for (const auto& c : res_.LoadAudio(s.folder))
            if (c->name == s.name) clip = c.get();
        ASSERT_TRUE(clip) << s.folder << s.name << " is missing";
        EXPECT_GE(clip->length, s.minSeconds) << s.name;
        EXPECT_LE(clip->length, s.maxSeconds) << s.name;

        const std::string b = ReadBytes(clip->path);
        ASSERT_GE(b.size(), 48u);
        EXPECT_EQ(Le(b, 20, 2), 1u) << "PCM";
        EXPECT_EQ(Le(b, 22, 2), 1u) << "mono";
        EXPECT_EQ(Le(b, 24, 4), 44100u);
        EXPECT_EQ(Le(b, 34, 2), 16u) << "bits";
        ASSERT_EQ(b.substr(36, 4), "data");
        ASSERT_EQ(Le(b, 40, 4), b.size() - 44);
        // Starting and ending on silence: the music loops without a click, the others stop
        // without one.
        EXPECT_EQ(Le(b, 44, 2), 0u) << s.name;
        EXPECT_EQ(Le(b, b.size() - 2, 2), 0u) << s.name;
    }
}

}  // namespace
