// The table grammar shared by the task and equipment tables, and the rows' property tables.
//
// A table is text: line 1 is a free caption, line 2 the header of property names, every further
// non-empty line a data row of comma-separated fields (no quoting). Field j is assigned to the
// property named by header name j through the row type's property table.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/utf8.h"

namespace config {

/// One settable property of a row type: its name and how a field's text is stored into it.
/// An integer column may name the range the game uses it in; a value outside is stored clamped.
template <class Row>
struct Property {
    enum class Kind { Int, Text };
    std::string name;
    Kind kind;
    std::function<void(Row&, int32_t)> setInt;
    std::function<void(Row&, std::string)> setText;
    int32_t min = std::numeric_limits<int32_t>::min();
    int32_t max = std::numeric_limits<int32_t>::max();
};

template <class Row>
using PropertyTable = std::vector<Property<Row>>;

/// Reads a 32-bit integer as the tables write it: optional white space, an optional sign,
/// decimal digits, optional white space. Nothing else.
std::optional<int32_t> ParseTableInt(std::string_view text);

// Clamped: assigned, but at the nearest end of the column's range (clampNote says what).
// BadText: a text that is not well-formed UTF-8, which no save file could hold.
enum class SetResult { Ok, Clamped, NoSuchProperty, BadValue, BadText };

/// Converts the text to the type of the row's property named propName (exact, case-sensitive)
/// and assigns it.
template <class Row>
SetResult SetObjectPropertyValue(Row& obj, std::string_view propName, const std::string& propValue,
                                 std::string* clampNote = nullptr) {
    for (const auto& p : Row::Properties()) {
        if (p.name != propName) continue;
        if (p.kind == Property<Row>::Kind::Text) {
            if (!engine::IsValidUtf8(propValue)) return SetResult::BadText;
            p.setText(obj, propValue);
            return SetResult::Ok;
        }
        const auto v = ParseTableInt(propValue);
        if (!v) return SetResult::BadValue;
        const int32_t stored = *v < p.min ? p.min : *v > p.max ? p.max : *v;
        p.setInt(obj, stored);
        if (stored == *v) return SetResult::Ok;
        if (clampNote)
            *clampNote = p.name + " " + std::to_string(*v) + " is outside " +
                         std::to_string(p.min) + ".." + std::to_string(p.max) + "; using " +
                         std::to_string(stored);
        return SetResult::Clamped;
    }
    return SetResult::NoSuchProperty;
}

/// Rows by ID, in the order of each ID's first appearance. A repeated ID replaces the row in
/// place. Rows are shared: every list handed out refers to the same row objects.
template <class Row>
class RowMap {
  public:
    void Put(int32_t id, std::shared_ptr<Row> row) {
        if (auto it = index_.find(id); it != index_.end()) {
            rows_[it->second] = std::move(row);
            return;
        }
        index_[id] = rows_.size();
        rows_.push_back(std::move(row));
    }
    std::shared_ptr<Row> Get(int32_t id) const {
        auto it = index_.find(id);
        return it == index_.end() ? nullptr : rows_[it->second];
    }
    size_t Size() const { return rows_.size(); }
    /// A fresh list over the same rows, in table order.
    std::vector<std::shared_ptr<Row>> All() const { return rows_; }
    void Clear() {
        rows_.clear();
        index_.clear();
    }

  private:
    std::vector<std::shared_ptr<Row>> rows_;
    std::unordered_map<int32_t, size_t> index_;
};

/// Why a table stopped loading: the platform log gets one line built from this.
struct LoadError {
    int line = 0;        // 1-based line of the text
    int column = 0;      // 1-based field; 0 when the line as a whole is at fault
    std::string reason;  // what is wrong, in plain words
};

/// A value the loader kept within its column's range: the platform log gets one line for it.
struct LoadNote {
    int line = 0;
    int column = 0;
    std::string what;
};

/// Splits the text into fields of data rows and hands each (row, header, field) to assign.
/// Stops at the first fault and returns it; rows completed before it have been stored.
/// A single carriage return at the end of a line belongs to the line end (CR LF tables).
std::optional<LoadError> ParseTable(
    std::string_view text,
    const std::function<std::optional<LoadError>(int line, const std::vector<std::string>& header,
                                                 const std::vector<std::string>& fields)>& row);

/// Splits text at every occurrence of sep; empty pieces remain.
std::vector<std::string> Split(std::string_view text, char sep);

/// Fills the map from the table text; returns the fault that stopped it, if any. Values kept
/// within their column's range are listed in notes, when given.
template <class Row>
std::optional<LoadError> LoadRows(std::string_view text, RowMap<Row>& rows,
                                  std::vector<LoadNote>* notes = nullptr) {
    return ParseTable(
        text,
        [&](int line, const std::vector<std::string>& header,
            const std::vector<std::string>& fields) -> std::optional<LoadError> {
            auto obj = std::make_shared<Row>();
            for (size_t j = 0; j < fields.size(); ++j) {
                if (header[j].empty() || fields[j].empty()) continue;
                const int column = static_cast<int>(j + 1);
                std::string note;
                switch (SetObjectPropertyValue(*obj, header[j], fields[j], &note)) {
                    case SetResult::Ok:
                        break;
                    case SetResult::Clamped:
                        if (notes) notes->push_back({line, column, std::move(note)});
                        break;
                    case SetResult::BadText:
                        // The field itself is not repeated: its bytes are the fault.
                        return LoadError{
                            line, column,
                            header[j] + " is not valid UTF-8 text (byte " +
                                std::to_string(engine::InvalidUtf8Offset(fields[j]) + 1) +
                                " of the field)"};
                    case SetResult::NoSuchProperty:
                        return LoadError{line, column, "unknown column \"" + header[j] + "\""};
                    case SetResult::BadValue:
                        return LoadError{
                            line, column,
                            "\"" + fields[j] + "\" is not an integer for " + header[j]};
                }
            }
            const int32_t id = obj->ID();
            rows.Put(id, std::move(obj));
            return std::nullopt;
        });
}

}  // namespace config
