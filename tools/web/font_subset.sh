#!/usr/bin/env bash
# Writes the game's one font: WenQuanYi Micro Hei cut down to the characters the game can draw,
# as WOFF2 for the page (OUT_FONT ending in .woff2) or as TrueType for the window (.ttf). The full
# face is 5 MB; the characters come from the game's own text, so a page never downloads glyphs it
# cannot show and the window keeps no tables for them.
#
#   tools/web/font_subset.sh OUT_FONT SRC_ROOT
#
# Characters kept: every non-ASCII character in the C++ files under SRC_ROOT/game and
# SRC_ROOT/engine (comments too: scanning is simpler than parsing literals and costs only a few
# glyphs), every character of every file under SRC_ROOT/assets, printable ASCII and U+FFFD (shown
# for bytes that are not UTF-8). The list is written to OUT_FONT.chars.txt beside the font.
# FONT_SOURCE names another .ttc/.ttf (default: Debian's fonts-wqy-microhei).
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 OUT_FONT SRC_ROOT" >&2
    exit 2
fi
out="$1"
src="$2"
font="${FONT_SOURCE:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}"

if [[ ! -f "$font" ]]; then
    echo "font_subset: no font at $font (Debian package fonts-wqy-microhei)" >&2
    exit 1
fi
if ! command -v pyftsubset > /dev/null; then
    echo "font_subset: pyftsubset not found (Debian package fonttools)" >&2
    exit 1
fi
# WOFF2 needs the brotli module in the Python that runs pyftsubset.
pyft_python="$(head -n 1 "$(command -v pyftsubset)" | sed -n 's/^#! *//p')"
case "$out" in
    *.ttf) flavor=() ;;
    *) flavor=(--flavor=woff2) ;;
esac
if [[ ${#flavor[@]} -gt 0 ]] && ! ${pyft_python:-python3} -c 'import brotli' 2> /dev/null; then
    echo "font_subset: pyftsubset's Python cannot import brotli (Debian package python3-brotli)" >&2
    exit 1
fi
for dir in game engine assets; do
    if [[ ! -d "$src/$dir" ]]; then
        echo "font_subset: $src/$dir is not a folder" >&2
        exit 1
    fi
done

mkdir -p "$(dirname "$out")"
chars="$out.chars.txt"
tmp_chars="$(mktemp)"
tmp_font="$(mktemp)"
trap 'rm -f "$tmp_chars" "$tmp_font"' EXIT

python3 - "$src" "$tmp_chars" << 'EOF'
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
sources = {".cpp", ".cc", ".h", ".hpp", ".inl"}
found = set(chr(c) for c in range(0x20, 0x7F))
found.add("\ufffd")


def read(path):
    try:
        return path.read_text(encoding="utf-8")
    except UnicodeDecodeError as e:
        sys.exit(f"font_subset: {path} is not UTF-8 ({e})")


for top in ("game", "engine"):
    for path in sorted((root / top).rglob("*")):
        if path.is_file() and path.suffix in sources:
            found.update(ch for ch in read(path) if ord(ch) > 0x7E)
for path in sorted((root / "assets").rglob("*")):
    if path.is_file():
        found.update(read(path))

# Line breaks, tabs and the byte order mark are never drawn.
kept = sorted(ch for ch in found if ch >= " " and ch not in "\x7f\ufeff")
with open(sys.argv[2], "w", encoding="utf-8") as f:
    f.write("".join(kept))
    f.write("\n")
EOF

# Only kerning is kept among the layout features: the face has no substitutions, and its vertical
# metrics serve no text the game draws. Hinting goes: browsers draw this face unhinted anyway.
pyftsubset "$font" --font-number=0 --text-file="$tmp_chars" \
    --no-hinting --layout-features=kern --drop-tables+=vhea,vmtx,FFTM \
    "${flavor[@]}" --output-file="$tmp_font"
mv "$tmp_font" "$out"
mv "$tmp_chars" "$chars"
chmod 644 "$out" "$chars"

# A character the face lacks would be drawn from another font, on some devices only: name them.
"${pyft_python:-python3}" - "$out" "$chars" << 'EOF'
import os
import sys
from fontTools.ttLib import TTFont

cmap = TTFont(sys.argv[1]).getBestCmap()
text = open(sys.argv[2], encoding="utf-8").read().rstrip("\n")
missing = [ch for ch in text if ord(ch) not in cmap]
if missing:
    print("font_subset: warning: the font has no glyph for "
          + " ".join(f"U+{ord(ch):04X}({ch})" for ch in missing), file=sys.stderr)
print(f"font_subset: {sys.argv[1]}: {os.path.getsize(sys.argv[1])} bytes, "
      f"{len(text)} characters ({len(cmap)} mapped in the font), list in {sys.argv[2]}")
EOF
