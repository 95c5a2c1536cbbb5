// The local ranking's list and file on their own: where a finished game goes, and which texts
// are a ranking.
#include "game/player/score_ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<RankEntry> Scores(const std::vector<int32_t>& scores) {
    std::vector<RankEntry> out;
    for (size_t i = 0; i < scores.size(); ++i)
        out.push_back(
            {scores[i], "2025-01-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1)});
    return out;
}

TEST(ScoreRankingList, ANewGameTiesInBehindEqualScoresAndFallsOffTheEnd) {
    std::vector<RankEntry> list = Scores({900, 700, 700, 500});
    EXPECT_EQ(ScoreRanking::Insert(list, {700, "2025-02-01"}), 4);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3], (RankEntry{700, "2025-02-01"}));
    EXPECT_EQ(list[4].score, 500);

    std::vector<RankEntry> full = Scores({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
    const auto before = full;
    EXPECT_EQ(ScoreRanking::Insert(full, {100, "2025-02-01"}), 0);  // ties the tenth
    EXPECT_EQ(ScoreRanking::Insert(full, {99, "2025-02-01"}), 0);
    EXPECT_EQ(full, before);
    EXPECT_EQ(ScoreRanking::Insert(full, {101, "2025-02-01"}), 10);
    ASSERT_EQ(full.size(), 10u);
    EXPECT_EQ(full.back(), (RankEntry{101, "2025-02-01"}));
    EXPECT_EQ(ScoreRanking::Insert(full, {5000, "2025-02-02"}), 1);
    ASSERT_EQ(full.size(), 10u);
    EXPECT_EQ(full.front().score, 5000);
    EXPECT_EQ(full.back().score, 200);
}

TEST(ScoreRankingFile, WhatIsWrittenReadsBackInOrder) {
    const auto list = Scores({3120, 3120, 40, 0});
    const std::string text = ScoreRanking::Serialize(list);
    EXPECT_EQ(text.rfind(R"({"version":1,"entries":[{"score":3120,"date":"2025-01-01"})", 0), 0u)
        << text;
    std::vector<RankEntry> read;
    std::string reason;
    ASSERT_TRUE(ScoreRanking::Parse(text, read, reason)) << reason;
    EXPECT_EQ(read, list);

    // Written by hand: out of order, twelve entries, a whole float; equal scores keep the
    // file's order, and the ten best stay.
    const std::string hand =
        R"({"version":1,"entries":[{"score":5,"date":"2025-01-01"},{"score":7.0,"date":"2025-01-02"},)"
        R"({"score":5,"date":"2025-01-03"},{"score":1,"date":"2025-01-04"},)"
        R"({"score":2,"date":"2025-01-05"},{"score":3,"date":"2025-01-06"},)"
        R"({"score":4,"date":"2025-01-07"},{"score":6,"date":"2025-01-08"},)"
        R"({"score":8,"date":"2025-01-09"},{"score":9,"date":"2025-01-10"},)"
        R"({"score":0,"date":"2025-01-11"},{"score":10,"date":"2025-01-12"}],"note":"kept"})";
    ASSERT_TRUE(ScoreRanking::Parse(hand, read, reason)) << reason;
    ASSERT_EQ(read.size(), 10u);
    EXPECT_EQ(read[0], (RankEntry{10, "2025-01-12"}));
    EXPECT_EQ(read[3], (RankEntry{7, "2025-01-02"}));
    EXPECT_EQ(read[5], (RankEntry{5, "2025-01-01"}));
    EXPECT_EQ(read[6], (RankEntry{5, "2025-01-03"}));
    EXPECT_EQ(read[9], (RankEntry{2, "2025-01-05"}));
}

struct BadText {
    const char* name;
    std::string text;
};

void PrintTo(const BadText& c, std::ostream* os) {
    *os << c.name;
}

class ScoreRankingBadFile : public testing::TestWithParam<BadText> {};

TEST_P(ScoreRankingBadFile, IsNoRanking) {
    std::vector<RankEntry> read = Scores({1});
    std::string reason;
    EXPECT_FALSE(ScoreRanking::Parse(GetParam().text, read, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(read.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreRankingBadFile,
    testing::Values(
        BadText{"not_json", "{\"version\":1,\"entries\":["}, BadText{"an_array", "[]"},
        BadText{"no_version", R"({"entries":[]})"},
        BadText{"another_version", R"({"version":2,"entries":[]})"},
        BadText{"version_as_text", R"({"version":"1","entries":[]})"},
        BadText{"no_entries", R"({"version":1})"},
        BadText{"entries_not_a_list", R"({"version":1,"entries":{}})"},
        BadText{"negative_score", R"({"version":1,"entries":[{"score":-1,"date":"2025-01-01"}]})"},
        BadText{"fractional_score",
                R"({"version":1,"entries":[{"score":1.5,"date":"2025-01-01"}]})"},
        BadText{"score_past_32_bits",
                R"({"version":1,"entries":[{"score":2147483648,"date":"2025-01-01"}]})"},
        BadText{"score_as_text", R"({"version":1,"entries":[{"score":"10","date":"2025-01-01"}]})"},
        BadText{"no_date", R"({"version":1,"entries":[{"score":10}]})"},
        BadText{"no_such_day", R"({"version":1,"entries":[{"score":10,"date":"2025-02-30"}]})"},
        BadText{"entry_not_an_object", R"({"version":1,"entries":[10]})"},
        BadText{"nested_too_deep", std::string(200, '[') + std::string(200, ']')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
