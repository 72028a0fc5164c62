#!/usr/bin/env bash
# The kill harness: runs belmor-soak's scripted draws on a database of its own and kills the
# driver with SIGKILL at random moments, over and over; after every kill it runs the driver's
# --check, which must find no violation. Half of the runs also carry a kill point that makes
# the driver kill itself at a named moment (inside a stop's recording, inside a list save, ...)
# so those moments are hit for sure and not only by chance.
#
#   scripts/soak.sh [kills]          1000 kills unless told
#
# BELMOR_SOAK_BIN   the driver (default: build/bin/belmor-soak beside this script's tree)
# SOAK_DIR          the folder for the database (default: a new temporary folder, removed at
#                   the end unless something failed)
# SOAK_SEED         seed of the harness's own choices (default: random)
# SOAK_MAX_DELAY_MS the longest wait before a kill (default 1500)
set -uo pipefail

kills=${1:-1000}
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${BELMOR_SOAK_BIN:-$here/build/bin/belmor-soak}
seed=${SOAK_SEED:-$(( $(date +%s) % 32768 ))}
max_delay=${SOAK_MAX_DELAY_MS:-1500}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
RANDOM=$seed

if [ ! -x "$bin" ]; then
    echo "soak: no driver at $bin (build the belmor-soak target)" >&2
    exit 2
fi
own_dir=0
if [ -z "${SOAK_DIR:-}" ]; then
    SOAK_DIR=$(mktemp -d "${TMPDIR:-/tmp}/belmor-soak.XXXXXX")
    own_dir=1
fi
dir=$SOAK_DIR
mkdir -p "$dir" || exit 2
log=$dir/driver.log

# Kill points: a number is the n-th row the phase changes; commit is the phase's commit;
# reveal is after a stop's commit and before its winners file.
points=(record:1 record:2 record:3 record:5 record:8 record:13 record:commit record:reveal record:reveal
        list:1 list:2 list:4 list:commit restart:1 restart:4 restart:30 restart:commit extra:1 extra:commit)

if ! "$bin" "$dir" --init >"$log" 2>&1; then
    echo "soak: the database could not be made:" >&2
    cat "$log" >&2
    exit 2
fi

killed=0 at_point=0 violations=0 failures=0 runs=0
declare -A hits # kill points reached, by name
started=$(date +%s)
last_check=""
exec 3>&2 # what the loop reports
while (( killed < kills )); do
    runs=$((runs + 1))
    point=""
    if (( RANDOM % 2 )); then
        point=${points[RANDOM % ${#points[@]}]}
    fi
    delay_ms=$(( 20 + (RANDOM * 32768 + RANDOM) % max_delay ))
    [ -n "$point" ] && delay_ms=$(( delay_ms + 2000 )) # time to reach the point
    BELMOR_SOAK_KILL=$point "$bin" "$dir" --seed "$RANDOM$RANDOM" >"$log" 2>&1 &
    pid=$!
    # Wait, but come back as soon as the driver has killed itself at its point.
    waited=0
    while (( waited < delay_ms )) && kill -0 "$pid" 2>/dev/null; do
        sleep 0.02
        waited=$((waited + 20))
    done
    self=1
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null
        self=0
    fi
    { wait "$pid"; } 2>/dev/null
    rc=$?
    if (( rc == 137 )); then
        killed=$((killed + 1))
        if (( self )); then
            at_point=$((at_point + 1))
            hits[$point]=$(( ${hits[$point]:-0} + 1 ))
        fi
    else
        failures=$((failures + 1))
        echo "soak: run $runs ended by itself with status $rc (kill point '${point}'):" >&3
        tail -n 20 "$log" >&3
    fi
    if (( killed % 100 == 0 && rc == 137 )); then
        echo "soak: $killed kills, $violations runs with violations, $(( $(date +%s) - started )) s" >&3
    fi
    if ! last_check=$("$bin" "$dir" --check 2>"$dir/check.err"); then
        violations=$((violations + 1))
        echo "soak: after run $runs (kill point '${point}', killed after ${waited} ms):" >&3
        echo "$last_check" >&3
        cat "$dir/check.err" >&3
        cp -a "$dir" "$dir.failed-$runs" 2>/dev/null
    fi
done 2>/dev/null # the shell's own notes on killed jobs
finished=$(date +%s)

echo "soak: $killed kills ($at_point at kill points), $violations runs with violations, $failures other failures," \
     "$((finished - started)) s, seed $seed"
echo "soak: last check: $last_check"
summary=""
for p in "${!hits[@]}"; do summary+=" $p=${hits[$p]}"; done
echo "soak: kill points reached:${summary:- none}"
if (( violations == 0 && failures == 0 )); then
    (( own_dir )) && rm -rf "$dir"
    exit 0
fi
echo "soak: the database is kept in $dir" >&2
exit 1
