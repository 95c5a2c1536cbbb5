#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined-behaviour sanitizers)
# and runs each one for FUZZ_SECONDS (default 30), starting from the seeds in fuzz/corpus/<target>/.
# New inputs go to <build>/corpus/<target>/, crashes to <build>/artifacts/. Exits non-zero when
# a target finds a crash.
#
#   tools/fuzz.sh                      # every target
#   tools/fuzz.sh save_documents       # one target
#   FUZZ_SECONDS=600 tools/fuzz.sh     # longer
#   FUZZ_BUILD_DIR=/tmp/ff-fuzz tools/fuzz.sh   # another build folder (default build/fuzz)
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cd "$ff_root"
ff_install_packages

# The fuzz-only packages, from their own list.
missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < tools/debian-packages-fuzz.txt
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing Debian packages: ${missing[*]}"
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

dir="${FUZZ_BUILD_DIR:-build/fuzz}"
seconds="${FUZZ_SECONDS:-30}"
all=(csv_tables table_saves save_documents ad_id_file preferences game_in_progress board_model)
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=("${all[@]}")

mkdir -p "$dir"
if [[ ! -f "$dir/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DFF_FUZZ=ON -DFF_BENCH=OFF > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
fi
# The asset generator runs during the build with the sanitizers on; its leaks are not ours to hunt.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$dir" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="$ff_lsan_options"
failed=()
for t in "${targets[@]}"; do
    mkdir -p "$dir/corpus/$t" "$dir/artifacts"
    echo "== fuzz_$t for ${seconds} s"
    if ! "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/$t-" "$dir/corpus/$t" "fuzz/corpus/$t" \
        > "$dir/fuzz_$t.log" 2>&1; then
        grep -E "ERROR:|SUMMARY:|Test unit written|^    #[0-9] " "$dir/fuzz_$t.log" | cut -c1-240 || true
        echo "   (whole log: $dir/fuzz_$t.log)"
        failed+=("$t")
    else
        grep -E "stat::number_of_executed_units|stat::new_units_added" "$dir/fuzz_$t.log" || true
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz: crashes in ${failed[*]} (inputs in $dir/artifacts/)"
    exit 1
fi
echo "fuzz: no crash in ${targets[*]}"
