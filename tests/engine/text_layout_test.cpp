// Breaking text into lines, with a measure of one unit per character: Chinese lines break
// between characters but never leave a character or a mark alone, Latin words stay whole where
// they can, explicit newlines stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text_layout.h"

namespace {

using Lines = std::vector<std::string>;

// One unit per character (code point), whatever its script: the cases read as counts.
float Characters(std::string_view s) {
    float n = 0.f;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) n += 1.f;
    return n;
}

struct BreakCase {
    const char* name;
    std::string text;
    float width;
    Lines lines;
};

class BreakCases : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakCases, GivesTheLines) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(engine::BreakLines(c.text, c.width, Characters), c.lines) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BreakCases,
    testing::Values(
        BreakCase{"fits on one line", "你确定销毁该对象？", 11.f, {"你确定销毁该对象？"}},
        // Filled greedily this leaves "色？" alone on the second line.
        BreakCase{"lone last character",
                  "你确定要改变该对象的颜色？",
                  11.f,
                  {"你确定要改变该对象的", "颜色？"}},
        // "对象" then "？" alone, or "象？": the mark stays with its character, and that
        // character does not stay alone.
        BreakCase{"lone trailing mark",
                  "你确定要交换这两个对象？",
                  11.f,
                  {"你确定要交换这两个", "对象？"}},
        BreakCase{
            "comma never starts a line", "一二三四五，六七八", 5.f, {"一二三四", "五，六七八"}},
        BreakCase{"marks in a row", "一二三四？！", 4.f, {"一二", "三四？！"}},
        BreakCase{
            "opening mark never ends a line", "一二三四「五六」", 5.f, {"一二三四", "「五六」"}},
        BreakCase{"closing mark after a space", "一二三 ）", 3.f, {"一二", "三 ）"}},
        BreakCase{
            "lone character taken from a full line", "一二三四五六", 5.f, {"一二三四", "五六"}},
        // The line before would keep a single character itself: left as it is, never wider.
        BreakCase{"too short to mend", "一二三", 2.f, {"一二", "三"}},
        BreakCase{
            "explicit newlines stay", "第一行\n第二\n\n末", 10.f, {"第一行", "第二", "", "末"}},
        BreakCase{"explicit newline with carriage return", "步数\r\n分数", 10.f, {"步数", "分数"}},
        BreakCase{"explicit newline then breaks", "一二三四五\n八", 4.f, {"一二三", "四五", "八"}},
        BreakCase{"no width: newlines only", "一二三四\n五", 0.f, {"一二三四", "五"}},
        BreakCase{"Latin words stay whole",
                  "tap the largest group",
                  10.f,
                  {"tap the", "largest", "group"}},
        BreakCase{"spaces at a break are dropped", "ab   cd", 2.f, {"ab", "cd"}},
        BreakCase{"leading spaces of a paragraph stay", "  ab cd", 5.f, {"  ab", "cd"}},
        BreakCase{"numbers stay whole", "得分3.5分", 4.f, {"得分", "3.5分"}},
        BreakCase{"Latin beside Chinese", "Level升级到10级", 6.f, {"Level升", "级到10级"}},
        BreakCase{"a single-letter last word is not left alone",
                  "the board is a",
                  8.f,
                  {"the", "board", "is a"}},
        BreakCase{"overlong word is cut where it must",
                  "abcdefghijkl xy",
                  5.f,
                  {"abcde", "fghij", "kl xy"}},
        BreakCase{
            "overlong word keeps its closing mark", "abcdefgh）", 4.f, {"abcd", "efg", "h）"}},
        BreakCase{"overlong id after a caption",
                  "广告 ca-app-pub-0000/0001",
                  10.f,
                  {"广告", "ca-app-pub", "-0000/0001"}},
        BreakCase{"empty text", "", 10.f, {""}},
        BreakCase{"bytes that are not UTF-8 are kept", "\xFF\xFE中文", 10.f, {"\xFF\xFE中文"}}),
    [](const testing::TestParamInfo<BreakCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Over many widths: every line fits unless it is one character, no line starts with a closing
// mark, and the lines hold the whole text.
TEST(BreakLines, EveryLineFitsAndNothingIsLost) {
    const std::string texts[] = {
        "点击两个或更多相连的同色方块，它们会合成到你点击的方块上，装备随之升级。",
        "完成成就可提高装备等级上限、获得技能次数，并解锁新的小鸡和装备皮肤。",
        "1、请先选择一个需要变色的方块\n2、再选择一个变色的对象",
        "广告 · 测试横幅（ca-app-pub-0000000000000000/0000000001）",
        "Merge three tiles (or more) to raise a level, then keep going."};
    const std::string closing = "，。？！、；：）」』》";
    for (const std::string& text : texts) {
        std::string expected;
        for (char c : text)
            if (c != ' ' && c != '\n') expected += c;
        for (float width = 1.f; width <= 40.f; width += 1.f) {
            const Lines lines = engine::BreakLines(text, width, Characters);
            std::string joined;
            for (size_t i = 0; i < lines.size(); ++i) {
                const std::string& line = lines[i];
                EXPECT_TRUE(Characters(line) <= width || Characters(line) == 1.f)
                    << text << " at " << width << ": " << line;
                if (width >= 4.f && line.size() >= 3 && i > 0) {
                    EXPECT_EQ(closing.find(line.substr(0, 3)), std::string::npos)
                        << text << " at " << width << ": " << line;
                }
                for (char c : line)
                    if (c != ' ') joined += c;
            }
            EXPECT_EQ(joined, expected) << text << " at " << width;
        }
    }
}

}  // namespace
