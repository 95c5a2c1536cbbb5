// The board's group search against a literal rendering of its rules (three lists, linear
// membership tests, every walk taken) on many random boards: same tiles, same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "board_fixture.h"

namespace {

using Cell = std::pair<int, int>;

class ReferenceSearch {
  public:
    ReferenceSearch(std::vector<std::vector<char>> colours) : c_(std::move(colours)) {}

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
        return c_[a.first][a.second] == c_[b.first][b.second] && c_[a.first][a.second] != 'G';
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
    std::vector<std::vector<char>> c_;
    std::vector<Cell> row_, col_, group_;
};

class GroupSearchReference : public testboard::BoardTest {
  protected:
    GroupSearchReference() : BoardTest(7, 9) {}
};

TEST_F(GroupSearchReference, SameTilesInTheSameOrderOnRandomBoards) {
    std::mt19937 rng(2024);
    const char letters[] = {'b', 'l', 'G'};
    for (int round = 0; round < 40; ++round) {
        std::vector<std::vector<char>> colours(7, std::vector<char>(9));
        std::vector<std::string> rows(9);
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 7; ++x) {
                // Two colours make large, twisting groups; a few gold tiles break them.
                const char c = letters[rng() % 10 == 0 ? 2 : rng() % 2];
                colours[x][y] = c;
                rows[y] += std::string(x ? " " : "") + c + (c == 'G' ? "11" : "1");
            }
        }
        Lay(rows);
        ReferenceSearch ref(colours);
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 9; ++y) {
                const auto want = ref.Search({x, y});
                auto* got = board().MathSoil(At(x, y), x, y);
                if (want.empty()) {
                    EXPECT_EQ(got, nullptr) << "round " << round << " cell " << x << "," << y;
                    continue;
                }
                ASSERT_NE(got, nullptr) << "round " << round << " cell " << x << "," << y;
                EXPECT_EQ(Cells(*got), want) << "round " << round << " cell " << x << "," << y;
                board().finishmachingEquips.clear();
            }
        }
    }
}

}  // namespace
