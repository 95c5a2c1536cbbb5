/*
 * Reads comma-separated game tables into rows and gathers the picture names they mention.
 * ParseTable turns text into rows keyed by header name, and CollectNames takes the parsed task and
 * equipment rows and sorts their names into lists without duplicates. Row positions carry meaning
 * from one step to the next, since an equipment row's index selects its list of names.
 */
#include "tables.h"

#include <algorithm>
#include <unordered_map>

namespace ag {

namespace {

// Keeps empty pieces so that columns stay aligned with the header: "a,,b" gives three pieces, and
// empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(sep, start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A linear search, which keeps the names in order of first appearance.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

std::string Field(const TableRow& row, const std::string& name) {
    auto it = row.find(name);
    return it == row.end() ? "" : it->second;
}

}  // namespace

std::vector<std::string> SplitNonEmpty(std::string_view text, char sep) {
    std::vector<std::string> out;
    for (auto& piece : Split(text, sep))
        if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

std::vector<TableRow> ParseTable(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> lines = Split(text, '\n');
    for (auto& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    std::vector<TableRow> rows;
    if (lines.size() < 2) return rows;
    const std::vector<std::string> header = Split(lines[1], ',');
    std::unordered_map<std::string, size_t> byId;
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string> fields = Split(lines[i], ',');
        TableRow row;
        // Empty fields are left out of the row and read back as "" through Field; fields beyond
        // the header are dropped.
        for (size_t j = 0; j < fields.size() && j < header.size(); ++j)
            if (!header[j].empty() && !fields[j].empty()) row[header[j]] = fields[j];
        // Trimming affects just the lookup key, so " 7" and "7" are one ID while the stored field
        // keeps its blanks. Rows without an ID all share "0" and replace one another.
        const std::string given = Trimmed(Field(row, "ID"));
        const std::string id = given.empty() ? std::string(1, '0') : given;  // the game's default
        if (auto it = byId.find(id); it != byId.end()) {
            // The whole row is replaced, not merged, and keeps its old position, so the indices in
            // byId stay valid.
            rows[it->second] = std::move(row);
        } else {
            byId[id] = rows.size();
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

PictureNames CollectNames(const std::vector<TableRow>& tasks, const std::vector<TableRow>& equips) {
    PictureNames names;
    // The first equipment row separates its names with '&', the later ones with '|'.
    if (!equips.empty())
        for (const auto& n : SplitNonEmpty(Field(equips[0], "EquipIcon"), '&'))
            AddOnce(names.levelOne, n);
    for (const auto& t : tasks) {
        const std::string chick = Field(t, "ChickenSkinIcon");
        if (!chick.empty()) AddOnce(names.levelOne, chick);
        const std::string icon = Field(t, "TaskIcon");
        if (!icon.empty()) AddOnce(names.taskIcons, icon);
    }
    // Entry 0 stays empty so that index k matches equipment row k.
    names.levels.resize(equips.size());
    for (size_t k = 1; k < equips.size(); ++k)
        for (const auto& n : SplitNonEmpty(Field(equips[k], "EquipIcon"), '|'))
            AddOnce(names.levels[k], n);
    return names;
}

}  // namespace ag
