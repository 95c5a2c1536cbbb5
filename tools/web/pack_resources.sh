#!/usr/bin/env bash
# Packs the generated resources for the web build: the same folders and file names, pictures
# re-encoded smaller where they keep their look, sounds as MP3 (the one compressed format every
# current phone browser decodes).
#
#   tools/web/pack_resources.sh NATIVE_RESOURCES_DIR OUT_DIR
#
# PNG: shrink_png.sh beside this script: the palette version with the fewest colours that
#      stays within an RMSE of 0.01 of the original (the original's pixels otherwise), deflated
#      again by zopflipng. Pictures are packed PACK_JOBS at a time (default 3).
# WAV: an MP3 of the same stem in the same folder, with a LAME Info frame (gapless playback and
#      the engine's length) and no ID3 tag. Music (MUSIC_FOLDERS) and effects get their own
#      settings; lame keeps the source's channels and sample rate.
# Other files are copied as they are.
#
# The same input gives the same bytes (nothing time-dependent is written, and the order the
# pictures are packed in does not change them). Outputs are overwritten on every run, each
# through a temporary file, so an interrupted run leaves no half-written file; files of an
# earlier run that the input no longer has are left in place.
set -euo pipefail

PACK_JOBS="${PACK_JOBS:-3}"
MUSIC_FOLDERS=(BGAudio)
# VBR around 50 kbit/s for the mono music; a constant 96 kbit/s for the short effects, whose
# attacks VBR's low settings smear and whose size hardly matters.
MUSIC_LAME=(-V 5 -q 2)
EFFECT_LAME=(-b 96 -q 2)

if [[ $# -ne 2 ]]; then
    echo "usage: $0 NATIVE_RESOURCES_DIR OUT_DIR" >&2
    exit 2
fi
in="${1%/}"
out="${2%/}"
if [[ ! -d "$in" ]]; then
    echo "pack_resources: $in is not a folder" >&2
    exit 1
fi
in_abs="$(cd "$in" && pwd -P)"
mkdir -p "$out"
out_abs="$(cd "$out" && pwd -P)"
if [[ "$out_abs" == "$in_abs" || "$out_abs" == "$in_abs"/* ]]; then
    echo "pack_resources: OUT_DIR must lie outside NATIVE_RESOURCES_DIR" >&2
    exit 1
fi
missing=()
command -v pngquant > /dev/null || missing+=("pngquant (Debian package pngquant)")
command -v compare > /dev/null || missing+=("compare (Debian package imagemagick)")
command -v zopflipng > /dev/null || missing+=("zopflipng (Debian package zopfli)")
command -v lame > /dev/null || missing+=("lame (Debian package lame)")
command -v gzip > /dev/null || missing+=("gzip (Debian package gzip)")
if [[ ${#missing[@]} -gt 0 ]]; then
    printf 'pack_resources: missing %s\n' "${missing[@]}" >&2
    exit 1
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

is_music() {
    local top="${1%%/*}" folder
    for folder in "${MUSIC_FOLDERS[@]}"; do
        [[ "$top" == "$folder" ]] && return 0
    done
    return 1
}

gz_size() { gzip -9 -n -c < "$1" | wc -c; }

# Moves $1 to $2 with the usual permissions (mktemp's are private).
install_file() {
    chmod 644 "$1"
    mv -f "$1" "$2"
}

# Every picture first, PACK_JOBS at a time; each job leaves its summary line in results/N.
mkdir -p "$tmp/results" "$tmp/work"
shrink_png="$(dirname "$0")/shrink_png.sh"
n=0
while IFS= read -r -d '' rel; do
    rel="${rel#./}"
    n=$((n + 1))
    mkdir -p "$out/$(dirname "$rel")" "$tmp/work/$n"
    printf '%s\0%s\0%s\0%s\0' "$in/$rel" "$out/$rel" "$tmp/work/$n" "$tmp/results/$n"
done < <(cd "$in" && find . -type f \( -name '*.png' -o -name '*.PNG' \) -print0 | LC_ALL=C sort -z) |
    xargs -0 -n 4 -P "$PACK_JOBS" bash -c '
        set -euo pipefail
        "$0" "$1" "$2" "$3" > "$4.part"
        mv "$4.part" "$4"' "$shrink_png"
bytes_in=0 bytes_out=0 gz_in=0 gz_out=0
pngs=0 quantised=0 kept_larger=0 kept_rmse=0 sounds=0 copied=0
worst_rmse=0 worst_png="(none)"

while IFS= read -r -d '' rel; do
    rel="${rel#./}"
    src="$in/$rel"
    dir="$(dirname "$rel")"
    mkdir -p "$out/$dir"
    case "$rel" in
        *.png | *.PNG)
            pngs=$((pngs + 1))
            dst="$out/$rel"
            if [[ ! -f "$tmp/results/$pngs" ]]; then
                echo "pack_resources: $rel was not packed" >&2
                exit 1
            fi
            read -r verdict rmse < "$tmp/results/$pngs"
            case "$verdict" in
                quantised)
                    quantised=$((quantised + 1))
                    if awk -v r="$rmse" -v w="$worst_rmse" 'BEGIN { exit !(r + 0 > w + 0) }'; then
                        worst_rmse="$rmse"
                        worst_png="$rel"
                    fi
                    ;;
                kept-rmse)
                    kept_rmse=$((kept_rmse + 1))
                    echo "pack_resources: $rel keeps its original pixels (RMSE $rmse above the limit)"
                    ;;
                *) kept_larger=$((kept_larger + 1)) ;;
            esac
            ;;
        *.wav | *.WAV)
            sounds=$((sounds + 1))
            dst="$out/${rel%.*}.mp3"
            if is_music "$rel"; then opts=("${MUSIC_LAME[@]}"); else opts=("${EFFECT_LAME[@]}"); fi
            lame --silent --nohist --noreplaygain "${opts[@]}" "$src" "$tmp/out.mp3"
            install_file "$tmp/out.mp3" "$dst"
            ;;
        *)
            copied=$((copied + 1))
            dst="$out/$rel"
            cp -f "$src" "$tmp/copy"
            install_file "$tmp/copy" "$dst"
            ;;
    esac
    bytes_in=$((bytes_in + $(stat -c %s "$src")))
    bytes_out=$((bytes_out + $(stat -c %s "$dst")))
    gz_in=$((gz_in + $(gz_size "$src")))
    gz_out=$((gz_out + $(gz_size "$dst")))
done < <(cd "$in" && find . -type f -print0 | LC_ALL=C sort -z)

echo "pack_resources: $pngs pictures: $quantised re-encoded, originals' pixels kept for" \
    "$kept_larger (no smaller version), $kept_rmse (RMSE above the limit);" \
    "$sounds sounds as MP3; $copied other files copied"
echo "pack_resources: worst re-encoded picture: $worst_png, RMSE $worst_rmse"
echo "pack_resources: bytes $bytes_in -> $bytes_out; gzip -9 per file $gz_in -> $gz_out"
