// Packaged resources: folders of pictures and sounds from several roots, and texts.
#include "engine/resources.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

using enginetest::TempDir;
using enginetest::WriteText;

// The first 24 bytes of a PNG file: signature and the start of the IHDR chunk. The engine reads
// no further for a picture's size.
std::string PngHeader(uint32_t width, uint32_t height) {
    std::string h = "\x89PNG\r\n\x1a\n";
    h += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            h += static_cast<char>((v >> shift) & 0xff);
    return h;
}

struct Entry {
    std::string name;
    int width;
    int height;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << e.name << ' ' << e.width << 'x' << e.height;
}

struct ResourcesTest : ::testing::Test {
    TempDir dir;
    std::string artist = dir.File("artist");  // first root: wins
    std::string generated = dir.File("generated");
    engine::Resources resources{{artist, generated}};

    void Png(const std::string& root, const std::string& file, uint32_t w, uint32_t h) {
        WriteText(root + "/" + file, PngHeader(w, h));
    }
    std::vector<Entry> Sprites(const std::string& folder) {
        std::vector<Entry> out;
        for (const auto& s : resources.LoadSprites(folder))
            out.push_back({s->name, s->width, s->height});
        return out;
    }
};

TEST_F(ResourcesTest, FolderInFileNameOrderNamedByStemFirstRootWins) {
    Png(generated, "Tiles/b_blue.png", 10, 10);
    Png(generated, "Tiles/a_red.png", 20, 20);
    Png(generated, "Tiles/c_green.png", 30, 31);
    Png(artist, "Tiles/c_green.png", 64, 65);  // the artist's picture replaces the generated one
    Png(artist, "Tiles/aa.png", 1, 2);
    WriteText(artist + "/Tiles/readme.txt", "not a picture");
    WriteText(artist + "/Tiles/broken.png", "not a png at all, but long enough");
    Png(generated, "Tiles/Sub/deeper.png", 5, 5);

    const std::vector<Entry> expected = {
        {"a_red", 20, 20}, {"aa", 1, 2}, {"b_blue", 10, 10}, {"c_green", 64, 65}};
    EXPECT_EQ(Sprites("Tiles"), expected);
    EXPECT_EQ(resources.LoadSprites("Tiles")[3]->path, artist + "/Tiles/c_green.png");
    EXPECT_EQ(Sprites("Tiles"), expected);  // the same again
}

// What a window decodes ahead of need: every folder's pictures, the very sprites the folders
// give, and each file as read once when its folder is listed.
TEST_F(ResourcesTest, EveryFolderIsListedOnceWithTheFilesKeptWhenAsked) {
    Png(generated, "Tiles/a.png", 10, 10);
    Png(artist, "Tiles/b.png", 20, 20);
    Png(generated, "Icons/c.png", 30, 30);
    WriteText(generated + "/Tables/t.csv", "no pictures here");
    engine::Resources keeping{{artist, generated}, true};
    const auto& tiles = keeping.LoadSprites("Tiles");  // listed before: the same sprites
    const std::vector<engine::SpritePtr> every = keeping.LoadEverySprite();
    ASSERT_EQ(every.size(), 3u);
    EXPECT_EQ(every[0], keeping.LoadSprites("Icons")[0]);
    EXPECT_EQ(every[1], tiles[0]);
    EXPECT_EQ(every[2], tiles[1]);
    ASSERT_TRUE(every[1]->file);
    EXPECT_EQ(std::string(every[1]->file->begin(), every[1]->file->end()), PngHeader(10, 10));
    EXPECT_EQ(every[1]->width, 10);
    EXPECT_FALSE(resources.LoadSprites("Tiles")[0]->file);  // by default only the header is read

    const size_t generation = keeping.Generation();
    keeping.ClearCache();
    EXPECT_NE(keeping.Generation(), generation);
    EXPECT_NE(keeping.LoadEverySprite()[1], every[1]);
}

TEST_F(ResourcesTest, MissingFolderGivesAnEmptyList) {
    EXPECT_TRUE(resources.LoadSprites("Nothing").empty());
    EXPECT_TRUE(resources.LoadAudio("Nothing").empty());
    engine::Resources none;
    EXPECT_TRUE(none.LoadSprites("Tiles").empty());
}

TEST_F(ResourcesTest, SoundsCarryTheirLengthFromTheWavHeader) {
    // 16-bit mono at 8000 Hz: 16000 bytes a second; 8000 bytes of data is half a second.
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    const std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
    const std::string wav = "RIFF" + le(36 + 8000, 4) + "WAVE" + "fmt " + le(16, 4) + fmt + "data" +
                            le(8000, 4) + std::string(8000, '\0');
    WriteText(generated + "/Audio/merge.wav", wav);
    WriteText(generated + "/Audio/bgm.wav", "RIFF");
    const auto& clips = resources.LoadAudio("Audio");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "bgm");
    EXPECT_EQ(clips[0]->length, 0.f);  // unknown
    EXPECT_EQ(clips[1]->name, "merge");
    EXPECT_FLOAT_EQ(clips[1]->length, 0.5f);
}

TEST_F(ResourcesTest, TextsComeFromTheFirstRootThatHasThem) {
    WriteText(generated + "/Tables/TaskInfo.csv", "generated");
    WriteText(artist + "/Tables/TaskInfo.csv", "edited");
    WriteText(generated + "/Tables/Equip.csv", "equip");
    EXPECT_EQ(resources.LoadText("Tables/TaskInfo.csv"), "edited");
    EXPECT_EQ(resources.LoadText("Tables/Equip.csv"), "equip");
    EXPECT_FALSE(resources.LoadText("Tables/None.csv").has_value());
}

TEST_F(ResourcesTest, SpritesMadeInCodeJoinTheirFolderInNameOrder) {
    for (const char* name : {"b", "a"}) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        s->width = s->height = 100;
        resources.AddSprite("Placeholders", s);
    }
    EXPECT_EQ(Sprites("Placeholders"), (std::vector<Entry>{{"a", 100, 100}, {"b", 100, 100}}));
}

}  // namespace

TEST_F(ResourcesTest, CompressedSoundsJoinTheFolderAndAWavOfTheSameStemInTheSameRootWins) {
    WriteText(generated + "/Audio/click.wav", "RIFF");
    WriteText(generated + "/Audio/click.mp3", "ID3");  // the WAV beside it is taken
    WriteText(generated + "/Audio/music.wav", "RIFF");
    WriteText(artist + "/Audio/music.mp3", "ID3");  // the artist's root wins whatever the kind
    WriteText(generated + "/Audio/theme.mp3", "ID3");
    WriteText(generated + "/Audio/notes.txt", "not a sound");
    std::vector<std::string> found;
    for (const auto& clip : resources.LoadAudio("Audio"))
        found.push_back(clip->path.substr(dir.Path().string().size() + 1));
    EXPECT_EQ(found,
              (std::vector<std::string>{"generated/Audio/click.wav", "artist/Audio/music.mp3",
                                        "generated/Audio/theme.mp3"}));
}
