// The two game tables, read for the picture names they mention.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ag {

using TableRow = std::map<std::string, std::string>;  // header name -> field

/// Data rows of a table: line 1 a caption, line 2 the header, then comma-separated fields
/// without quoting; empty lines are skipped and a line may end in CR LF. Rows come in the order
/// of their ID's first appearance and a repeated ID replaces the earlier row, as the game
/// loads them, so row k here is the game's row k.
std::vector<TableRow> ParseTable(std::string_view text);

std::vector<std::string> SplitNonEmpty(std::string_view text, char sep);

/// Every picture name the game looks up, per folder.
struct PictureNames {
    std::vector<std::string> levelOne;             // folder "1": the first equipment row, then
                                                   // every chick skin of the task table
    std::vector<std::vector<std::string>> levels;  // [k] = skins of equipment row k, k >= 1
    std::vector<std::string> taskIcons;            // distinct TaskIcon values, in table order
};

PictureNames CollectNames(const std::vector<TableRow>& tasks, const std::vector<TableRow>& equips);

}  // namespace ag
