// The table reader on any text: the task and the equipment table grammar. A fault must name a
// line of the text and a field of that line, and every text a stored row holds is well-formed
// UTF-8 (the save files are written from them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utf8.h"
#include "game/config/config_rows.h"
#include "game/config/csv_table.h"

namespace {

std::vector<std::string> Texts(const TaskInfoCfg& r) {
    return {r.ChickenSkinIcon(), r.EquipSkinIcon(), r.TaskRequireDescription(),
            r.TaskRewardDescription(), r.TaskIcon()};
}
std::vector<std::string> Texts(const EquipInfoCfg& r) {
    return {r.EquipName(), r.EquipIcon()};
}

template <class Row>
void Load(std::string_view text, size_t lines) {
    config::RowMap<Row> rows;
    const auto fault = config::LoadRows(text, rows);
    if (fault && (fault->line < 1 || static_cast<size_t>(fault->line) > lines || fault->column < 0))
        std::abort();
    // Every stored row is reachable by its ID and holds well-formed text only.
    for (const auto& row : rows.All()) {
        if (!row || rows.Get(row->ID()) != row) std::abort();
        for (const auto& text : Texts(*row))
            if (!engine::IsValidUtf8(text)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t lines = 1;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    Load<TaskInfoCfg>(text, lines);
    Load<EquipInfoCfg>(text, lines);
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        (void)config::ParseTableInt(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
