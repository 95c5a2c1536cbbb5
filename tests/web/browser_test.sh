#!/usr/bin/env bash
# The page in a headless browser, beside the native off-screen picture of the same seed and
# screen: browser_test.sh NATIVE_PROGRAM WEB_DIR OUT_DIR [--browser chromium|firefox]...
set -euo pipefail
native="$1" web="$2" out="$3"
shift 3
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
# The frame after the first cascade of seed 7 at the emulated phone's 1080x1920 pixels.
"$native" --screenshot "$out/native-seed7.png" --seed 7 --screen 1080x1920 > /dev/null
exec node "$here/browser_test.mjs" --web "$web" --native-shot "$out/native-seed7.png" --out "$out" "$@"
