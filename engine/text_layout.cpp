#include "engine/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace engine {

namespace {

enum class Kind { Space, Ideograph, Word, Opening, Closing };

struct CodePoint {
    uint32_t value;
    size_t begin, end;  // bytes of the paragraph
};

constexpr uint32_t kInvalid = 0xFFFFFFFFu;

// Code points in order; a byte that does not start a well-formed sequence is one "character"
// of its own, so that nothing is lost or merged.
std::vector<CodePoint> Decode(std::string_view s) {
    std::vector<CodePoint> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t len = b < 0x80           ? 1
                     : (b >> 5) == 0x6  ? 2
                     : (b >> 4) == 0xE  ? 3
                     : (b >> 3) == 0x1E ? 4
                                        : 0;
        uint32_t value = len == 1   ? b
                         : len == 2 ? (b & 0x1Fu)
                         : len == 3 ? (b & 0x0Fu)
                                    : (b & 0x07u);
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            value = (value << 6) | (c & 0x3Fu);
        }
        if (!ok) {
            out.push_back({kInvalid, i, i + 1});
            ++i;
            continue;
        }
        out.push_back({value, i, i + len});
        i += len;
    }
    return out;
}

// Marks that belong to what comes before them: never at the start of a line.
constexpr char32_t kClosing[] = {U',',  U'.',  U';',  U':',  U'?',  U'!',  U')',  U']',  U'}',
                                 U'%',  U'、', U'。', U'，', U'．', U'：', U'；', U'？', U'！',
                                 U'）', U'］', U'｝', U'％', U'〉', U'》', U'」', U'』', U'】',
                                 U'〕', U'〗', U'〙', U'”',  U'’',  U'…',  U'‥'};
// Marks that belong to what follows them: never at the end of a line.
constexpr char32_t kOpening[] = {U'(',  U'[',  U'{',  U'（', U'［', U'｛', U'〈', U'《',
                                 U'「', U'『', U'【', U'〔', U'〖', U'〘', U'“',  U'‘'};

template <size_t N>
bool In(const char32_t (&set)[N], uint32_t c) {
    return std::find(std::begin(set), std::end(set), static_cast<char32_t>(c)) != std::end(set);
}

// Scripts written without spaces between words: a line may break after any character.
bool IsIdeographic(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

Kind KindOf(uint32_t c) {
    if (c == ' ' || c == '\t' || c == 0x3000) return Kind::Space;
    if (In(kClosing, c)) return Kind::Closing;
    if (In(kOpening, c)) return Kind::Opening;
    if (IsIdeographic(c)) return Kind::Ideograph;
    return Kind::Word;
}

bool IsLetter(uint32_t c) {
    const Kind kind = KindOf(c);
    return kind == Kind::Word || kind == Kind::Ideograph;
}

// The part of a paragraph that is never broken (unless it alone is wider than the box): a Latin
// word, or one Chinese character, with the punctuation that clings to it.
struct Atom {
    size_t begin, end;  // bytes of the paragraph
    int letters = 0;    // characters that are not punctuation
};

std::vector<Atom> Atoms(const std::vector<CodePoint>& cps) {
    std::vector<Atom> atoms;
    bool spaceBefore = false;
    bool glueAny = false;   // after an opening mark: whatever follows stays with it
    bool glueWord = false;  // after a letter of a word or an ASCII mark: a word goes on ("3.5")
    for (const CodePoint& cp : cps) {
        const Kind kind = KindOf(cp.value);
        if (kind == Kind::Space) {
            spaceBefore = true;
            continue;
        }
        const bool join =
            !atoms.empty() &&
            (kind == Kind::Closing ||  // never at the start of a line, even after a space
             (!spaceBefore &&
              (glueAny || (glueWord && (kind == Kind::Word || kind == Kind::Opening)))));
        if (join)
            atoms.back().end = cp.end;
        else
            atoms.push_back({cp.begin, cp.end, 0});
        if (IsLetter(cp.value)) ++atoms.back().letters;
        glueAny = kind == Kind::Opening;
        glueWord = kind == Kind::Word || (kind == Kind::Closing && cp.value < 0x80);
        spaceBefore = false;
    }
    return atoms;
}

// An atom wider than the box is cut into pieces that fit, at least one character each, and
// where it can, not before a closing mark or after an opening one.
void SplitOverlong(std::string_view para, const std::vector<CodePoint>& cps,
                   std::vector<Atom>& atoms, float maxWidth, const TextMeasure& measure) {
    std::vector<Atom> out;
    size_t first = 0;  // the atom's first code point
    for (const Atom& a : atoms) {
        while (first < cps.size() && cps[first].begin < a.begin)
            ++first;
        if (measure(para.substr(a.begin, a.end - a.begin)) <= maxWidth) {
            out.push_back(a);
            continue;
        }
        size_t last = first;
        while (last < cps.size() && cps[last].end <= a.end)
            ++last;
        for (size_t p = first; p < last;) {
            size_t q = p + 1;
            while (q < last &&
                   measure(para.substr(cps[p].begin, cps[q].end - cps[p].begin)) <= maxWidth)
                ++q;
            if (q < last) {
                size_t cut = q;
                while (cut > p + 1 && (KindOf(cps[cut].value) == Kind::Closing ||
                                       KindOf(cps[cut - 1].value) == Kind::Opening))
                    --cut;
                q = cut;
            }
            Atom piece{cps[p].begin, cps[q - 1].end, 0};
            for (size_t k = p; k < q; ++k)
                piece.letters += IsLetter(cps[k].value) ? 1 : 0;
            out.push_back(piece);
            p = q;
        }
    }
    atoms.swap(out);
}

void BreakParagraph(std::string_view para, float maxWidth, const TextMeasure& measure,
                    std::vector<std::string>& lines) {
    const std::vector<CodePoint> cps = Decode(para);
    std::vector<Atom> atoms = Atoms(cps);
    if (atoms.empty() || !(maxWidth > 0.f) || !measure) {
        // Nothing to break: the paragraph as it is (spaces, or no box to fit).
        lines.emplace_back(para);
        return;
    }
    // A line is a run [first, last) of atoms; the paragraph's first line keeps its leading
    // spaces, other lines start at their first atom and every line ends at its last.
    const auto text = [&](size_t first, size_t last) {
        const size_t begin = first == 0 ? 0 : atoms[first].begin;
        return para.substr(begin, atoms[last - 1].end - begin);
    };
    // Most texts are one line that fits: one measurement instead of two for every character.
    if (measure(text(0, atoms.size())) <= maxWidth) {
        lines.emplace_back(text(0, atoms.size()));
        return;
    }
    SplitOverlong(para, cps, atoms, maxWidth, measure);
    const auto fits = [&](size_t first, size_t last) {
        return measure(text(first, last)) <= maxWidth;
    };
    const auto letters = [&](size_t first, size_t last) {
        int n = 0;
        for (size_t i = first; i < last; ++i)
            n += atoms[i].letters;
        return n;
    };
    // Greedy: as many atoms on each line as fit.
    std::vector<size_t> starts{0};
    for (size_t first = 0, last = 1; last < atoms.size(); ++last) {
        if (fits(first, last + 1)) continue;
        starts.push_back(last);
        first = last;
    }
    starts.push_back(atoms.size());
    // A line of a single character takes characters from the line before while that line keeps
    // two and the line still fits.
    for (size_t l = 1; l + 1 < starts.size(); ++l) {
        while (letters(starts[l], starts[l + 1]) < 2 && starts[l] - starts[l - 1] >= 2 &&
               letters(starts[l - 1], starts[l] - 1) >= 2 && fits(starts[l] - 1, starts[l + 1]))
            --starts[l];
    }
    for (size_t l = 0; l + 1 < starts.size(); ++l)
        lines.emplace_back(text(starts[l], starts[l + 1]));
}

}  // namespace

std::vector<std::string> BreakLines(std::string_view text, float maxWidth,
                                    const TextMeasure& measure) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find('\n', begin);
        std::string_view para =
            text.substr(begin, end == std::string_view::npos ? end : end - begin);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        BreakParagraph(para, maxWidth, measure, lines);
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return lines;
}

}  // namespace engine
