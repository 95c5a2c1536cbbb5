// Inputs the fuzz targets (fuzz/) and their review turned up, kept as plain tests: outside data
// that once crashed a reader or was read wrongly.
#include <gtest/gtest.h>

#include "engine/json_depth.h"

#include <string>

#include "game/player/save_documents.h"

namespace {

std::string Nested(int depth, const std::string& inner = "") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

template <class Doc>
save::ReadStatus Read(const std::string& text, std::string& reason) {
    Doc doc;
    return save::Parse(text, doc, reason);
}

// A member nested a hundred thousand levels deep followed by more members made the JSON reader
// copy the deep tree recursively and overflow the stack: one such save file crashed every start.
TEST(FuzzFindings, ADeeplyNestedSaveFileIsNoDocument) {
    const std::string text = "{\"data\":" + Nested(100000) + ",\"b\":1,\"c\":2,\"d\":3}";
    std::string reason;
    EXPECT_EQ(Read<PlayerList>(text, reason), save::ReadStatus::Invalid);
    EXPECT_EQ(reason, "nested deeper than 64 levels");
    EXPECT_EQ(Read<TanskList>(text, reason), save::ReadStatus::Invalid);
    EXPECT_EQ(Read<OneEquipList>(text, reason), save::ReadStatus::Invalid);
    EXPECT_EQ(Read<OtherEquipList>(text, reason), save::ReadStatus::Invalid);
}

TEST(FuzzFindings, NestingCountsBracketsOutsideTextsOnly) {
    EXPECT_EQ(engine::JsonNestingDepth(R"({"data":[{"equipIcon":"[[[{{{\"[["}]})"), 3);
    EXPECT_EQ(engine::JsonNestingDepth("]]]][]["), 1);  // stray closers never go below the top
    EXPECT_EQ(engine::JsonNestingDepth("\"" + Nested(100) + "\""), 0);
    // Bracket texts deeper than the limit inside a member's text do not make a document unread.
    const std::string names = "\\\"" + Nested(80) + "\\\"";
    const std::string text = "\xEF\xBB\xBF{\"data\":[{\"equipID\":2001,\"equipName\":\"" + names +
                             "\",\"equipIcon\":\"a\"}]}";
    OneEquipList doc;
    std::string reason;
    ASSERT_EQ(save::Parse(text, doc, reason), save::ReadStatus::Ok) << reason;
    EXPECT_EQ(doc.data.at(0).equipName, "\"" + Nested(80) + "\"");
}

// An unsigned number past the signed 64-bit range was read as a small negative number.
TEST(FuzzFindings, AnIntegerPastTheSigned64BitRangeIsNoCounter) {
    std::string reason;
    PlayerList doc;
    EXPECT_EQ(save::Parse(R"({"data":[{"equipMaxLevel":18446744073709551615}]})", doc, reason),
              save::ReadStatus::Invalid);
    EXPECT_EQ(reason, "member equipMaxLevel is not a 32-bit integer");
    EXPECT_EQ(save::Parse(R"({"data":[{"hammerNumber":2147483647}]})", doc, reason),
              save::ReadStatus::Ok);
    EXPECT_EQ(doc.data.at(0).hammerNumber, 2147483647);
}

}  // namespace
