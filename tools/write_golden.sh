#!/usr/bin/env bash
# Writes tests/golden/NAME.jsonl, the state lines of every example script, with a native build's
# runner (build/ unless another build folder is given). Run it after a change that is meant to
# change what the examples show, and read the difference before committing it: the golden tests
# of the native and the WebAssembly builds compare the runner's output with these files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runner="$build/game/fieldforge-run"
if [[ ! -x "$runner" ]]; then
    echo "no runner at $runner: build first (./test, or cmake --build $build)" >&2
    exit 1
fi
mkdir -p "$root/tests/golden"
for script in "$root"/examples/*.json; do
    name="$(basename "$script" .json)"
    "$runner" "$script" > "$root/tests/golden/$name.jsonl"
    echo "tests/golden/$name.jsonl: $(wc -l < "$root/tests/golden/$name.jsonl") state lines"
done
