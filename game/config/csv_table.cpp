#include "game/config/csv_table.h"

#include <charconv>
#include <limits>

namespace config {

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<int32_t> ParseTableInt(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b]))
        ++b;
    while (e > b && IsSpace(text[e - 1]))
        --e;
    std::string_view core = text.substr(b, e - b);
    bool negative = false;
    if (!core.empty() && (core[0] == '+' || core[0] == '-')) {
        negative = core[0] == '-';
        core.remove_prefix(1);
    }
    if (core.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(core.data(), core.data() + core.size(), value);
    if (ec != std::errc() || end != core.data() + core.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<LoadError> ParseTable(
    std::string_view text,
    const std::function<std::optional<LoadError>(int, const std::vector<std::string>&,
                                                 const std::vector<std::string>&)>& row) {
    std::vector<std::string> lines = Split(text, '\n');
    // A table saved with CR LF line ends: the carriage return is part of the line end.
    for (auto& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    if (lines.size() < 2)
        return LoadError{static_cast<int>(lines.size()), 0, "fewer than two lines"};
    const std::vector<std::string> header = Split(lines[1], ',');
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const int lineNo = static_cast<int>(i + 1);
        const std::vector<std::string> fields = Split(lines[i], ',');
        if (fields.size() > header.size())
            return LoadError{lineNo, static_cast<int>(header.size() + 1),
                             std::to_string(fields.size()) + " fields for " +
                                 std::to_string(header.size()) + " header names"};
        if (auto err = row(lineNo, header, fields)) return err;
    }
    return std::nullopt;
}

}  // namespace config
