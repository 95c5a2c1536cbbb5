#!/usr/bin/env bash
# Kills the game at random moments and checks what it left on the disk (not part of ./test).
#
#   tools/kill_test.sh [KILLS] [BUILD_DIR] [SLOW_MS]   (default 300 kills, build/, 0)
#
# On one fresh data folder, over and over: starts the runner's autoplay
# (fieldforge-run --autoplay) or the window's build playing headless (fieldforge --headless),
# turn about, with a new seed; kills it with SIGKILL after a random time; checks the folder as
# the kill left it; starts the game on the folder once more (a runner script that only starts
# and quits, which finishes what the kill left: the journal, a finished game's ranking); and
# checks again. tools/check_saves.py holds the checks: every settled task's reward is in the
# documents and none is given twice, the kept game is never ahead of its settlement, and a
# finished game is ranked or kept. Prints every fault and a summary line; exits 1 on any fault.
#
# SLOW_MS > 0 holds every rename of the journal (SaveJournal.json) and of the ranking that many
# milliseconds, as a slow disk does, through a small LD_PRELOAD library built here with cc: the
# moments between a move's files, a millisecond wide on a fast disk, then catch many kills.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-300}"
build="${2:-$root/build}"
run="$build/game/fieldforge-run"
window="$build/game/fieldforge"
check="$root/tools/check_saves.py"
[[ -f "$check" ]] || { echo "kill_test: no $check" >&2; exit 2; }
for program in "$run" "$window"; do
    [[ -x "$program" ]] || { echo "kill_test: no $program (source tools/setup.sh; ff_build build)" >&2; exit 2; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/fieldforge-kill-XXXXXX")"
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$data"
start="$work/start.json"
echo '{"steps": [{"do": "frames", "n": 2}]}' > "$start"
slow_ms="${3:-0}"
if ((slow_ms > 0)); then
    cat > "$work/slow_rename.c" << 'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int ends_with(const char* s, const char* end) {
    const size_t n = strlen(s), m = strlen(end);
    return n >= m && strcmp(s + n - m, end) == 0;
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    const char* ms = getenv("FF_SLOW_RENAME_MS");
    if (ms && (ends_with(to, "/SaveJournal.json") || ends_with(to, "/Ranking.json"))) {
        const long v = atol(ms);
        const struct timespec t = {v / 1000, (v % 1000) * 1000000L};
        nanosleep(&t, NULL);
    }
    return real(from, to);
}
EOF
    cc -shared -fPIC -O2 -o "$work/slow_rename.so" "$work/slow_rename.c" -ldl || exit 2
    export LD_PRELOAD="$work/slow_rename.so" FF_SLOW_RENAME_MS="$slow_ms"
fi

before="" kills_with_faults=0 faults=0 faulty_kills=0 ended_first=0 journals=0 kept=0 finished=0 by_window=0 by_runner=0
RANDOM=20270103
for ((i = 1; i <= kills; ++i)); do
    if ((i % 2)); then
        # At 3 ms a move a game takes about 0.4 s; the window's build plays one, the runner on.
        "$window" --headless --mute --pace 3 --seed "$i" --data-dir "$data" > /dev/null 2>&1 &
        delay_ms=$((RANDOM % 500))
        ((++by_window))
    else
        "$run" --autoplay 100000 --mute --pace 3 --seed "$i" --data-dir "$data" > /dev/null 2>&1 &
        delay_ms=$((RANDOM % 1500))
        ((++by_runner))
    fi
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    if kill -KILL "$pid" 2> /dev/null; then :; else ((++ended_first)); fi
    wait "$pid" 2> /dev/null

    # A fault stays in the folder once made (a lost ranking entry, say): each is counted at
    # the kill that made it, and printed then.
    state="$(python3 "$check" "$data" --state)"
    found="$(grep -v '^state:' <<< "$state" | sed "s|^$data: ||")"
    words="$(grep '^state:' <<< "$state")"
    [[ "$words" == *journal* ]] && ((++journals))
    [[ "$words" == *kept* ]] && ((++kept))
    [[ "$words" == *finished* ]] && ((++finished))

    "$run" "$start" --mute --data-dir "$data" > /dev/null 2>&1
    after="$(python3 "$check" "$data" --started | sed "s|^$data: ||")"
    new="$( (grep . <<< "$found" | sed 's/^/after the kill: /'
        grep . <<< "$after" | sed 's/^/after the start: /') | while IFS= read -r line; do
            grep -qxF -- "${line#*: }" <<< "$before" || echo "$line"
        done)"
    if [[ -n "$new" ]]; then
        sed "s/^/kill $i, /" <<< "$new"
        ((++faulty_kills))
        faults=$((faults + $(grep -c . <<< "$new")))
    fi
    ((${#after})) && ((++kills_with_faults))
    before="$after"
done
echo "kill test: $kills kills ($by_window of the window's build, $by_runner of the runner's," \
    "renames of the journal and the ranking held $slow_ms ms," \
    "$ended_first ended before the kill); the kill left $journals journals, $kept kept games," \
    "$finished finished games owed a ranking; $faulty_kills kills made new faults ($faults" \
    "lines), $kills_with_faults kills left a folder with a fault"
((faulty_kills == 0))
