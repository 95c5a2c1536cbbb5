#!/usr/bin/env bash
# How the achievements spread over many games. For each seed, the autoplay policy plays GAMES
# games in a row on one fresh data folder, so progress (and the rewards that lengthen later
# games) carries from game to game, as for a player. Prints the tasks settled after games 1, 3,
# 10 and 30 (median and range over the seeds; the running sum of the runner's per-game "tasks
# settled"), the scores of all games (median, 95th percentile, best), the share of games that
# reach each white-tile, score and step target of the table, and the tasks some seeds had not
# settled by the last game. With --by-task, also the game at which each task was
# settled (median over the seeds): a run stops only at game over, so the seed's first g games
# are played again for every g, and the task file read after each (a run of one seed is the
# same on every replay).
#
#   tools/task_curve.sh                              # 20 seeds x 30 games, build/game/fieldforge-run
#   tools/task_curve.sh --seeds 5 --games 10 --by-task
#   tools/task_curve.sh --runner build-x/game/fieldforge-run --assets /tmp/assets --jobs 8
#   tools/task_curve.sh --keep /tmp/curve            # keeps each seed's output and data folder
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

seeds=20
games=30
first=1
jobs="$(nproc 2>/dev/null || echo 4)"
runner="$root/build/game/fieldforge-run"
assets=""
keep=""
bytask=0
usage() {
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
    echo "options: --seeds N (20) --first S (first seed, 1) --games N (30) --jobs N (cores)"
    echo "         --runner PATH --assets DIR --keep DIR --by-task"
}
while [[ $# -gt 0 ]]; do
    case "$1" in
        --seeds | --games | --first | --jobs | --runner | --assets | --keep)
            [[ $# -ge 2 ]] || { echo "task_curve.sh: $1 needs a value" >&2; exit 2; }
            case "$1" in
                --seeds) seeds="$2" ;;
                --games) games="$2" ;;
                --first) first="$2" ;;
                --jobs) jobs="$2" ;;
                --runner) runner="$2" ;;
                --assets) assets="$2" ;;
                --keep) keep="$2" ;;
            esac
            shift 2
            ;;
        --by-task) bytask=1; shift ;;
        -h | --help) usage; exit 0 ;;
        *) echo "task_curve.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    esac
done
for n in "$seeds" "$games" "$first" "$jobs"; do
    [[ "$n" =~ ^[0-9]+$ && "$n" -gt 0 ]] || { echo "task_curve.sh: $n is no positive number" >&2; exit 2; }
done
[[ -x "$runner" ]] || { echo "task_curve.sh: no runner at $runner (build first)" >&2; exit 2; }
table="${assets:-$root/assets}/Tables/TaskInfo.csv"
[[ -f "$table" ]] || { echo "task_curve.sh: no task table at $table" >&2; exit 2; }

if [[ -n "$keep" ]]; then
    work="$keep"
    mkdir -p "$work"
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/task-curve-XXXXXX")"
    trap 'rm -rf "$work"' EXIT
fi
last=$((first + seeds - 1))

# run SEED GAMES: one runner on its own data folder, data-SEED-GAMES (each process has its own
# managers, so the runs go in parallel). Called through xargs.
# shellcheck disable=SC2317
run() {
    local s="$1" g="$2" dir="$work/data-$1-$2"
    rm -rf "$dir"
    mkdir -p "$dir"
    local extra=()
    [[ -n "$assets" ]] && extra=(--assets "$assets")
    local rc=0
    "$runner" --autoplay "$g" --seed "$s" --data-dir "$dir" "${extra[@]}" \
        > "$work/games-$s-$g.txt" 2> "$work/errors-$s-$g.txt" || rc=$?
    [[ $rc -eq 0 ]] || echo "seed $s, $g games: runner exit $rc" >> "$work/errors-$s-$g.txt"
}
export -f run
export work assets runner
# shellcheck disable=SC2016  # the child shell expands its own arguments
{
    for s in $(seq "$first" "$last"); do
        echo "$s $games"
        if [[ $bytask -eq 1 ]]; then
            for g in $(seq 1 $((games - 1))); do echo "$s $g"; done
        fi
    done
} | xargs -P "$jobs" -L 1 bash -c 'run "$0" "$1"'

failed=0
for f in "$work"/errors-*.txt; do
    if [[ -s "$f" ]]; then
        cat "$f" >&2
        failed=1
    fi
done

# seed, game, tasks settled so far (the running sum of each game's "tasks settled"), score,
# steps, white tiles.
for s in $(seq "$first" "$last"); do
    awk -v seed="$s" '/^game [0-9]+:/ {
            game = $2; sub(":", "", game)
            for (i = 1; i < NF; ++i) {
                v = $(i + 1); sub(",", "", v)
                if ($i == "score") score = v
                else if ($i == "steps") steps = v
                else if ($i == "whites") whites = v
                else if ($i == "settled") n = v
            }
            total += n
            print seed, game, total, score, steps, whites
        }' "$work/games-$s-$games.txt"
done > "$work/curve.txt"

median() {
    sort -n | awk '{ v[NR] = $1 }
        END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
              else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "tasks settled after each number of games: $seeds seeds ($first-$last), $games games each"
printf "%6s %7s %7s %7s\n" games median lowest highest
for g in $(printf "%s\n" 1 3 10 30 "$games" | sort -nu); do
    [[ "$g" -le "$games" ]] || continue
    vals="$(awk -v g="$g" '$2 == g { print $3 }' "$work/curve.txt")"
    [[ -n "$vals" ]] || continue
    printf "%6s %7s %7s %7s\n" "$g" "$(median <<< "$vals")" "$(sort -n <<< "$vals" | head -1)" \
        "$(sort -n <<< "$vals" | tail -1)"
done

scores="$(awk '{ print $4 }' "$work/curve.txt" | sort -n)"
count="$(wc -l <<< "$scores")"
p95="$(awk -v n="$count" 'NR == int(n * 0.95 + 0.999999) { print; exit }' <<< "$scores")"
echo "scores of all $count games: median $(median <<< "$scores"), 95th percentile $p95," \
    "best $(tail -1 <<< "$scores")"

# The families that ask for a number reached in one game: how often a game reaches each target.
echo "share of the $count games that reach each target of one game (white tiles, score, steps)"
awk -F, -v curve="$work/curve.txt" '
    BEGIN {
        while ((getline row < curve) > 0) {
            split(row, f, " ")
            ++n; score[n] = f[4]; steps[n] = f[5]; whites[n] = f[6]
        }
    }
    NR == 2 { for (i = 1; i <= NF; ++i) col[$i] = i }
    NR > 2 && $0 != "" {
        p = NR - 2
        if (p <= 10) { what = "whites"; t = $col["CompoundEquipNumber"] }
        else if (p >= 22 && p <= 30) { what = "score"; t = $col["TargetScore"] }
        else if (p >= 31 && p <= 39) { what = "steps"; t = $col["ClearNum"] }
        else next
        k = 0
        for (i = 1; i <= n; ++i) {
            v = what == "whites" ? whites[i] : what == "score" ? score[i] : steps[i]
            k += v + 0 >= t + 0
        }
        out[what] = out[what] sprintf(" %s:%.1f%%", t, n ? 100 * k / n : 0)
    }
    END { print "  whites" out["whites"]; print "  score " out["score"]; print "  steps " out["steps"] }
' "$table"

# settled FILE...: the IDs of the settled task records in the task files, one per line (none
# for a file a failed run did not write).
settled() {
    cat "$@" 2> /dev/null | grep -o '"tanskID":[0-9]*,"isAchieveTansk":[a-z]*,"isOK":true' |
        grep -o '[0-9][0-9]*' || true
}
# The task table's IDs and condition texts, in table order.
conditions() {
    awk -F, 'NR == 2 { for (i = 1; i <= NF; ++i) col[$i] = i }
             NR > 2 && $0 != "" { print $col["ID"], $col["TaskRequireDescription"] }' "$table"
}

by_end="$(for s in $(seq "$first" "$last"); do settled "$work/data-$s-$games/TaskListText.Json"; done | sort | uniq -c)"
missing=""
while read -r id text; do
    n="$(awk -v id="$id" '$2 == id { print $1 }' <<< "$by_end")"
    if [[ "${n:-0}" -lt "$seeds" ]]; then missing+=" $id:${n:-0}"; fi
done < <(conditions)
if [[ -z "$missing" ]]; then
    echo "every task settled by every seed by game $games"
else
    echo "settled by fewer than all $seeds seeds by game $games (task id:seeds):$missing"
fi

if [[ $bytask -eq 1 ]]; then
    # first-SEED.txt: task ID and the first game after which its record was settled.
    for s in $(seq "$first" "$last"); do
        for g in $(seq 1 "$games"); do
            settled "$work/data-$s-$g/TaskListText.Json" | sed "s/$/ $g/"
        done | awk '!($1 in seen) { seen[$1] = 1; print }' > "$work/first-$s.txt"
    done
    echo "game after which each task was first settled (median over the seeds; - for a task most"
    echo "seeds had not settled by game $games), and in how many seeds it was settled by then"
    printf "%6s %6s %6s  %s\n" task median seeds condition
    while read -r id text; do
        # Seeds that never settled it count as later than every game.
        vals="$(for s in $(seq "$first" "$last"); do
            awk -v id="$id" -v never=$((games + 1)) '$1 == id { g = $2 } END { print g ? g : never }' \
                "$work/first-$s.txt"
        done)"
        med="$(median <<< "$vals")"
        n="$(awk -v never=$((games + 1)) '$1 < never' <<< "$vals" | wc -l)"
        if awk -v m="$med" -v never=$((games + 1)) 'BEGIN { exit !(m >= never) }'; then med="-"; fi
        printf "%6s %6s %6s  %s\n" "$id" "$med" "$n" "$text"
    done < <(conditions)
fi

exit "$failed"
