// The board model's group search against a literal rendering of its rules (three lists, linear
// membership tests, every walk taken) on many random boards: same tiles, same order. On the
// model alone, so it runs without a world and covers many boards and sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "board_model_layout.h"

namespace {

using Cell = std::pair<int, int>;

class ReferenceSearch {
  public:
    explicit ReferenceSearch(std::vector<std::vector<int8_t>> colours) : c_(std::move(colours)) {}

    std::vector<Cell> Search(Cell t) {
        row_.clear();
        col_.clear();
        group_.clear();
        RowMath(t);
        Widen(true);
        if (group_.size() >= 2) return group_;
        group_.clear();
        ColMath(t);
        Widen(false);
        if (group_.size() >= 2) return group_;
        return {};
    }

  private:
    int W() const { return static_cast<int>(c_.size()); }
    int H() const { return static_cast<int>(c_[0].size()); }
    bool Joins(Cell a, Cell b) const {
        return c_[a.first][a.second] == c_[b.first][b.second] &&
               BoardModel::Joins(c_[a.first][a.second]);
    }
    static bool In(const std::vector<Cell>& l, Cell t) {
        return std::find(l.begin(), l.end(), t) != l.end();
    }
    template <class F>
    void Walk(Cell s, int dx, int dy, F f) {
        for (int k = 1;; ++k) {
            Cell t{s.first + dx * k, s.second + dy * k};
            if (t.first < 0 || t.second < 0 || t.first >= W() || t.second >= H() || !Joins(s, t))
                return;
            f(t);
        }
    }
    void RowMath(Cell t) {
        row_ = {t};
        auto f = [&](Cell r) {
            if (!In(row_, r)) row_.push_back(r);
        };
        Walk(t, -1, 0, f);
        Walk(t, 1, 0, f);
        if (row_.size() < 2) return row_.clear();
        for (Cell r : row_)
            if (!In(group_, r)) group_.push_back(r);
    }
    void ColMath(Cell t) {
        col_ = {t};
        auto f = [&](Cell r) {
            if (!In(col_, r)) col_.push_back(r);
        };
        Walk(t, 0, -1, f);
        Walk(t, 0, 1, f);
        if (col_.size() < 2) return col_.clear();
        for (Cell r : col_)
            if (!In(group_, r)) group_.push_back(r);
    }
    void RowRound() {
        for (size_t i = 0; i < row_.size(); ++i) {
            auto f = [&](Cell r) {
                if (!In(col_, r) && !In(group_, r)) col_.push_back(r);
            };
            Walk(row_[i], 0, -1, f);
            Walk(row_[i], 0, 1, f);
            for (Cell r : col_)
                if (!In(group_, r)) group_.push_back(r);
        }
        row_.clear();
    }
    void ColRound() {
        for (size_t i = 0; i < col_.size(); ++i) {
            auto f = [&](Cell r) {
                if (!In(row_, r) && !In(group_, r)) row_.push_back(r);
            };
            Walk(col_[i], -1, 0, f);
            Walk(col_[i], 1, 0, f);
            for (Cell r : row_)
                if (!In(group_, r)) group_.push_back(r);
        }
        col_.clear();
    }
    void Widen(bool rowFirst) {
        while (!row_.empty() || !col_.empty()) {
            if (rowFirst) {
                RowRound();
                ColRound();
            } else {
                ColRound();
                RowRound();
            }
        }
    }
    std::vector<std::vector<int8_t>> c_;
    std::vector<Cell> row_, col_, group_;
};

struct Shape {
    int cols, rows;
    int colours;  // how many ground colours the random cells take
    int boards;
};

// Few colours make large, twisting groups; a few gold tiles and free cells break them.
TEST(GroupSearchReference, SameTilesInTheSameOrderOnRandomBoards) {
    std::mt19937 rng(2024);
    const int8_t gold = static_cast<int8_t>(ToInt(ColorType::Gold));
    GroupSearch search;  // one search for every board, as the game keeps one
    for (const Shape shape : {Shape{7, 9, 2, 40}, Shape{7, 9, 3, 20}, Shape{1, 6, 2, 10},
                              Shape{6, 1, 2, 10}, Shape{13, 5, 2, 10}, Shape{20, 20, 2, 2}}) {
        for (int round = 0; round < shape.boards; ++round) {
            std::vector<std::vector<int8_t>> colours(shape.cols, std::vector<int8_t>(shape.rows));
            BoardModel model(shape.cols, shape.rows);
            for (int x = 0; x < shape.cols; ++x) {
                for (int y = 0; y < shape.rows; ++y) {
                    const unsigned roll = rng() % 20;
                    const int8_t c = roll == 0   ? gold
                                     : roll == 1 ? BoardModel::kNoColour
                                                 : static_cast<int8_t>(rng() % shape.colours);
                    colours[x][y] = c;
                    model.Set(model.Index(x, y), c, static_cast<int8_t>(rng() % 3));
                }
            }
            ReferenceSearch ref(colours);
            for (int x = 0; x < shape.cols; ++x) {
                for (int y = 0; y < shape.rows; ++y) {
                    const std::string where = std::to_string(shape.cols) + "x" +
                                              std::to_string(shape.rows) + " round " +
                                              std::to_string(round) + " cell " + std::to_string(x) +
                                              "," + std::to_string(y);
                    const auto want = ref.Search({x, y});
                    const std::vector<size_t>* got = search.Find(model, x, y);
                    if (want.empty()) {
                        EXPECT_EQ(got, nullptr) << where;
                        EXPECT_TRUE(model.Group(x, y).empty()) << where;
                        continue;
                    }
                    ASSERT_NE(got, nullptr) << where;
                    EXPECT_EQ(testboard::XY(model, *got), want) << where;
                    EXPECT_EQ(model.Group(x, y), *got) << where << ": a fresh search differs";
                }
            }
        }
    }
}

}  // namespace
