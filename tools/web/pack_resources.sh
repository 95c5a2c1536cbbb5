#!/usr/bin/env bash
# Packs the generated resources for the web build: the same folders and file names, pictures
# re-encoded smaller where they keep their look, sounds as MP3 (the one compressed format every
# current phone browser decodes).
#
#   tools/web/pack_resources.sh NATIVE_RESOURCES_DIR OUT_DIR
#
# PNG: pngquant's palette version when pngquant accepts it at PNGQUANT_QUALITY, it is smaller and
#      its RMSE against the original (ImageMagick, premultiplied colour and alpha, so the colour of
#      invisible pixels does not count) is at most MAX_RMSE; the original otherwise.
# WAV: an MP3 of the same stem in the same folder, with a LAME Info frame (gapless playback and
#      the engine's length) and no ID3 tag. Music (MUSIC_FOLDERS) and effects get their own
#      settings; lame keeps the source's channels and sample rate.
# Other files are copied as they are.
#
# The same input gives the same bytes (nothing time-dependent is written). Outputs are
# overwritten on every run, each through a temporary file, so an interrupted run leaves no
# half-written file; files of an earlier run that the input no longer has are left in place.
set -euo pipefail

# Normalised RMSE (0..1) a re-encoded picture may differ by: 0.01 is a PSNR of 40 dB, below
# what shows on these flat-shaded pictures at their drawn size.
MAX_RMSE=0.01
PNGQUANT_QUALITY=85-100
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
command -v lame > /dev/null || missing+=("lame (Debian package lame)")
command -v gzip > /dev/null || missing+=("gzip (Debian package gzip)")
if [[ ${#missing[@]} -gt 0 ]]; then
    printf 'pack_resources: missing %s\n' "${missing[@]}" >&2
    exit 1
fi
# pngquant's result does not depend on the thread count; two keep it to the machine's share.
export OMP_NUM_THREADS="${OMP_NUM_THREADS:-2}"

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

bytes_in=0 bytes_out=0 gz_in=0 gz_out=0
pngs=0 quantised=0 kept_quality=0 kept_larger=0 kept_rmse=0 sounds=0 copied=0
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
            cand="$tmp/cand.png"
            rm -f "$cand"
            rc=0
            pngquant --quality="$PNGQUANT_QUALITY" --speed 1 --strip --force \
                --output "$cand" -- "$src" || rc=$?
            use_cand=0
            if [[ $rc -eq 99 ]]; then
                kept_quality=$((kept_quality + 1))
            elif [[ $rc -ne 0 ]]; then
                echo "pack_resources: pngquant failed on $src (exit $rc)" >&2
                exit 1
            elif [[ $(stat -c %s "$cand") -ge $(stat -c %s "$src") ]]; then
                kept_larger=$((kept_larger + 1))
            else
                # compare exits 1 when the pictures differ at all: the figure is what counts.
                metric="$(compare -channel RGBA -metric RMSE "$src" "$cand" null: 2>&1 || true)"
                rmse="$(sed -n 's/.*(\([0-9.eE+-]*\)).*/\1/p' <<< "$metric")"
                if [[ -z "$rmse" ]]; then
                    echo "pack_resources: compare gave no figure for $src: $metric" >&2
                    exit 1
                fi
                if awk -v r="$rmse" -v m="$MAX_RMSE" 'BEGIN { exit !(r + 0 <= m + 0) }'; then
                    use_cand=1
                    quantised=$((quantised + 1))
                    if awk -v r="$rmse" -v w="$worst_rmse" 'BEGIN { exit !(r + 0 > w + 0) }'; then
                        worst_rmse="$rmse"
                        worst_png="$rel"
                    fi
                else
                    kept_rmse=$((kept_rmse + 1))
                    echo "pack_resources: $rel keeps its original (RMSE $rmse > $MAX_RMSE)"
                fi
            fi
            if [[ $use_cand -eq 1 ]]; then
                install_file "$cand" "$dst"
            else
                cp -f "$src" "$tmp/orig.png"
                install_file "$tmp/orig.png" "$dst"
            fi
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

echo "pack_resources: $pngs pictures: $quantised re-encoded, originals kept for" \
    "$kept_quality (quality), $kept_larger (not smaller), $kept_rmse (RMSE above $MAX_RMSE);" \
    "$sounds sounds as MP3; $copied other files copied"
echo "pack_resources: worst re-encoded picture: $worst_png, RMSE $worst_rmse"
echo "pack_resources: bytes $bytes_in -> $bytes_out; gzip -9 per file $gz_in -> $gz_out"
