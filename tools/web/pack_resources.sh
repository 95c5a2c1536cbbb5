#!/usr/bin/env bash
# Packs the generated resources for the web build: the same folders and file names, pictures
# re-encoded smaller where they keep their look, sounds in two packs of their own: Opus for the
# browsers that decode it, MP3 (which every current phone browser decodes) for the others.
#
#   tools/web/pack_resources.sh NATIVE_RESOURCES_DIR OUT_DIR SOUNDS_DIR
#
# PNG: shrink_png.sh beside this script: the palette version with the fewest colours that
#      stays within an RMSE of 0.01 of the original (the original's pixels otherwise), deflated
#      again by zopflipng. Pictures are packed PACK_JOBS at a time (default 3).
# WAV: an MP3 with a LAME Info frame (gapless playback and the engine's length) and no ID3 tag,
#      and an Ogg Opus, both of the same length. OUT_DIR gets the MP3's Info frame alone, as
#      STEM.mp3 in the same folder: the engine reads the sound's length from it. SOUNDS_DIR gets
#      fieldforge-sounds-opus.pack and fieldforge-sounds-mp3.pack (tools/web/sounds.mjs), which
#      the page's audio fetches one of. Music (MUSIC_FOLDERS) and effects get their own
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
# Opus: the music at 32 kbit/s held near its average (free VBR spends about 48 on these pure
# tones), the effects at 32 kbit/s VBR. No metadata padding (512 bytes a file otherwise) and a
# fixed stream serial, so the same input gives the same bytes.
MUSIC_OPUS=(--cvbr --bitrate 32)
EFFECT_OPUS=(--bitrate 32)
OPUS_COMMON=(--quiet --discard-comments --padding 0 --serial 1)

if [[ $# -ne 3 ]]; then
    echo "usage: $0 NATIVE_RESOURCES_DIR OUT_DIR SOUNDS_DIR" >&2
    exit 2
fi
in="${1%/}"
out="${2%/}"
sounds_out="${3%/}"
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
mkdir -p "$sounds_out"
sounds_abs="$(cd "$sounds_out" && pwd -P)"
if [[ "$sounds_abs" == "$in_abs"/* || "$sounds_abs" == "$in_abs" || "$sounds_abs" == "$out_abs" || "$sounds_abs" == "$out_abs"/* ]]; then
    echo "pack_resources: SOUNDS_DIR must lie outside NATIVE_RESOURCES_DIR and OUT_DIR" >&2
    exit 1
fi
missing=()
command -v pngquant > /dev/null || missing+=("pngquant (Debian package pngquant)")
command -v compare > /dev/null || missing+=("compare (Debian package imagemagick)")
command -v zopflipng > /dev/null || missing+=("zopflipng (Debian package zopfli)")
command -v lame > /dev/null || missing+=("lame (Debian package lame)")
command -v opusenc > /dev/null || missing+=("opusenc (Debian package opus-tools)")
command -v node > /dev/null || missing+=("node (Debian package nodejs)")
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
sounds_tool="$(dirname "$0")/sounds.mjs"
mkdir -p "$tmp/opus" "$tmp/mp3" "$sounds_out"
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
pngs=0 quantised=0 kept_larger=0 kept_rmse=0 sounds=0 copied=0 mp3_bytes=0 opus_bytes=0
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
            mkdir -p "$tmp/opus/$dir" "$tmp/mp3/$dir"
            if is_music "$rel"; then
                lame_opts=("${MUSIC_LAME[@]}") opus_opts=("${MUSIC_OPUS[@]}")
            else
                lame_opts=("${EFFECT_LAME[@]}") opus_opts=("${EFFECT_OPUS[@]}")
            fi
            lame --silent --nohist --noreplaygain "${lame_opts[@]}" "$src" "$tmp/mp3/${rel%.*}.mp3"
            opusenc "${OPUS_COMMON[@]}" "${opus_opts[@]}" "$src" "$tmp/opus/${rel%.*}.opus"
            node "$sounds_tool" header "$tmp/mp3/${rel%.*}.mp3" "$tmp/header.mp3"
            install_file "$tmp/header.mp3" "$dst"
            mp3_bytes=$((mp3_bytes + $(stat -c %s "$tmp/mp3/${rel%.*}.mp3")))
            opus_bytes=$((opus_bytes + $(stat -c %s "$tmp/opus/${rel%.*}.opus")))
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
node "$sounds_tool" pack "$sounds_out/fieldforge-sounds-opus.pack" "$tmp/opus" .opus
node "$sounds_tool" pack "$sounds_out/fieldforge-sounds-mp3.pack" "$tmp/mp3" .mp3

echo "pack_resources: $pngs pictures: $quantised re-encoded, originals' pixels kept for" \
    "$kept_larger (no smaller version), $kept_rmse (RMSE above the limit);" \
    "$sounds sounds as Opus ($opus_bytes bytes) and MP3 ($mp3_bytes bytes), their MP3 headers" \
    "in OUT_DIR; $copied other files copied"
echo "pack_resources: worst re-encoded picture: $worst_png, RMSE $worst_rmse"
echo "pack_resources: bytes $bytes_in -> $bytes_out; gzip -9 per file $gz_in -> $gz_out"
