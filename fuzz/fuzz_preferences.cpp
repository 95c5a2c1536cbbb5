// The preference store's reader on any file content. What it reads must write out and read
// again to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int> values;
    if (!engine::Preferences::Parse(text, values)) return 0;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values)
        doc[k] = v;
    std::map<std::string, int> again;
    if (!engine::Preferences::Parse(doc.dump(), again) || again != values) std::abort();
    return 0;
}
