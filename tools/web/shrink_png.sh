#!/usr/bin/env bash
# Makes a PNG as small as it can be without a visible change:
#
#   tools/web/shrink_png.sh SRC DST WORK_DIR
#
# pngquant's palette version of SRC with the fewest colours that stays within MAX_RMSE of it:
# pngquant aims for each quality of PNGQUANT_CAPS in turn, lowest first, and the first version
# that is smaller than SRC and whose RMSE against it (ImageMagick, premultiplied colour and
# alpha, so the colour of invisible pixels does not count) is at most MAX_RMSE is taken; SRC's
# pixels otherwise. Whichever is kept is deflated again by zopflipng, which leaves every pixel
# as it is, and written to DST through a temporary file. WORK_DIR is the job's own folder.
# Prints one line: "quantised RMSE", "kept-rmse RMSE" (no version was close enough) or
# "kept-larger" (no version was smaller). The same SRC gives the same bytes.
set -euo pipefail

# Normalised RMSE (0..1) a re-encoded picture may differ by: 0.01 is a PSNR of 40 dB, below
# what shows on these flat-shaded pictures at their drawn size.
MAX_RMSE=0.01
# The qualities pngquant aims for, lowest first: most of the game's pictures stay within
# MAX_RMSE at 50-70, a third smaller than at 100.
PNGQUANT_CAPS=(50 60 70 80 90 100)
# zopflipng's own filter trials at 5 iterations: within 0.5% of its default 15, at a third of
# the time.
ZOPFLIPNG=(zopflipng -y --iterations=5)

if [[ $# -ne 3 ]]; then
    echo "usage: $0 SRC DST WORK_DIR" >&2
    exit 2
fi
src="$1" dst="$2" work="$3"
# pngquant's result does not depend on its thread count; callers run pictures side by side.
export OMP_NUM_THREADS=1

cand="$work/cand.png" keep="$src" verdict="kept-larger"
for cap in "${PNGQUANT_CAPS[@]}"; do
    rm -f "$cand"
    rc=0
    pngquant --quality="0-$cap" --speed 1 --strip --force --output "$cand" -- "$src" || rc=$?
    # 99: the picture does not fit that quality; a higher one may.
    [[ $rc -eq 99 ]] && continue
    if [[ $rc -ne 0 ]]; then
        echo "shrink_png: pngquant failed on $src (exit $rc)" >&2
        exit 1
    fi
    [[ $(stat -c %s "$cand") -ge $(stat -c %s "$src") ]] && continue
    # compare exits 1 when the pictures differ at all: the figure is what counts.
    metric="$(compare -channel RGBA -metric RMSE "$src" "$cand" null: 2>&1 || true)"
    rmse="$(sed -n 's/.*(\([0-9.eE+-]*\)).*/\1/p' <<< "$metric")"
    if [[ -z "$rmse" ]]; then
        echo "shrink_png: compare gave no figure for $src: $metric" >&2
        exit 1
    fi
    if awk -v r="$rmse" -v m="$MAX_RMSE" 'BEGIN { exit !(r + 0 <= m + 0) }'; then
        verdict="quantised $rmse"
        keep="$cand"
        break
    fi
    verdict="kept-rmse $rmse"
done
# zopflipng writes nothing when it cannot make the file smaller.
rm -f "$work/deflated.png"
"${ZOPFLIPNG[@]}" "$keep" "$work/deflated.png" > /dev/null
if [[ -s "$work/deflated.png" && $(stat -c %s "$work/deflated.png") -lt $(stat -c %s "$keep") ]]; then
    keep="$work/deflated.png"
fi
cp -f "$keep" "$work/out.png"
chmod 644 "$work/out.png"
mv -f "$work/out.png" "$dst"
echo "$verdict"
