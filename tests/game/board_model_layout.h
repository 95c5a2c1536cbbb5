// A board model from rows of the runner's board notation ("b1 l3 W10 G11 ."), for tests of the
// rules that need no world: a letter for the colour, the level the player sees (index + 1), and
// "." for a free cell.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/board/board_model.h"

namespace testboard {

inline int8_t ColourOfLetter(char letter) {
    switch (letter) {
        case 'b':
            return static_cast<int8_t>(ToInt(ColorType::Brown));
        case 'l':
            return static_cast<int8_t>(ToInt(ColorType::Green_Light));
        case 'd':
            return static_cast<int8_t>(ToInt(ColorType::Green_Bottle));
        case 'y':
            return static_cast<int8_t>(ToInt(ColorType::Yellow));
        case 'W':
            return static_cast<int8_t>(ToInt(ColorType::White));
        case 'G':
            return static_cast<int8_t>(ToInt(ColorType::Gold));
        default:
            ADD_FAILURE() << "no colour letter: " << letter;
            return BoardModel::kNoColour;
    }
}

/// The model of a layout; every row must have as many cells as the first.
inline BoardModel ModelOf(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : rows) {
        std::istringstream in(row);
        cells.emplace_back();
        for (std::string cell; in >> cell;)
            cells.back().push_back(cell);
    }
    const int32_t cols = cells.empty() ? 0 : static_cast<int32_t>(cells[0].size());
    BoardModel m(cols, static_cast<int32_t>(rows.size()));
    for (int32_t y = 0; y < m.Rows(); ++y) {
        EXPECT_EQ(static_cast<int32_t>(cells[y].size()), cols) << "row " << y;
        for (int32_t x = 0; x < cols && x < static_cast<int32_t>(cells[y].size()); ++x) {
            const std::string& c = cells[y][x];
            if (c == ".") continue;
            m.Set(m.Index(x, y), ColourOfLetter(c[0]),
                  static_cast<int8_t>(std::stoi(c.substr(1)) - 1));
        }
    }
    return m;
}

/// Cells as (x, y) pairs, for messages that read like the layout.
inline std::vector<std::pair<int, int>> XY(const BoardModel& m, const std::vector<size_t>& cells) {
    std::vector<std::pair<int, int>> out;
    for (const size_t c : cells)
        out.emplace_back(static_cast<int>(c / static_cast<size_t>(m.Rows())),
                         static_cast<int>(c % static_cast<size_t>(m.Rows())));
    return out;
}

}  // namespace testboard
