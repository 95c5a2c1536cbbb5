// Lengths of MP3 clips, read from their frame headers: the web build ships its sounds as MP3 and
// the resource loader needs a clip's length without decoding it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Seconds of audio in an MP3 file (MPEG-1/2/2.5 layer III), from its frame headers (a
/// Xing/Info frame's frame count when present, minus the LAME header's encoder delay and
/// padding when present); 0 when the file cannot be read or holds no frame.
float ReadMp3Length(const std::string& path);

/// The same for the bytes of an MP3 file. A leading ID3v2 tag and a trailing ID3v1 tag are
/// skipped; bytes that are no frame are passed over until frames follow again; a last frame cut
/// short does not count.
float Mp3LengthOfBytes(std::string_view bytes);

}  // namespace engine
