// The four save-document readers on any file content. A document that reads back must write
// out and read again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/player/save_documents.h"

namespace {

template <class Doc>
void Read(const std::string& text) {
    Doc doc;
    std::string reason;
    const save::ReadStatus status = save::Parse(text, doc, reason);
    if (status == save::ReadStatus::Invalid && reason.empty()) std::abort();
    if (status != save::ReadStatus::Ok) return;
    const std::string written = save::Serialize(doc);
    Doc again;
    if (save::Parse(written, again, reason) != save::ReadStatus::Ok) std::abort();
    if (save::Serialize(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Read<PlayerList>(text);
    Read<TanskList>(text);
    Read<OneEquipList>(text);
    Read<OtherEquipList>(text);
    return 0;
}
