#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan) in build-fuzz/ and runs each for SECONDS.
# Usage: fuzz/run.sh SECONDS [target...]      (default: every target)
# Each target starts from its kept inputs in tests/ and grows its own corpus in
# build-fuzz/corpus/<target>/; an input that breaks a target is saved to
# build-fuzz/crashes/<target>/. A found input belongs in the kept inputs, with its fix.
# The figures of the run (time, executions) go to build-fuzz/report.txt.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:?usage: fuzz/run.sh SECONDS [target...]}
shift

# name | kept inputs (the first is where a found input is to be kept) | extra flags
targets=(
    "fuzz_scenereader|tests/scene/regressions|-dict=fuzz/scene.dict -max_len=65536"
    "fuzz_propertystream|tests/scene/hostile-streams tests/scene/regressions|-max_len=16384"
    "fuzz_inifile|tests/data/hostile-ini|-dict=fuzz/ini.dict -max_len=4096"
    "fuzz_datalink|tests/data/hostile-udl|-dict=fuzz/udl.dict -max_len=1024"
    "fuzz_catalogue|tests/i18n/hostile-catalogue|-dict=fuzz/catalogue.dict -max_len=8192"
    "fuzz_pastetext|tests/manage/hostile-paste|-dict=fuzz/paste.dict -max_len=8192"
)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null || exit 1
nice -n 5 cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" || exit 1

# A leak is a report like any other; the files a target writes go to memory when it can.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

report=build-fuzz/report.txt
failed=0
for entry in "${targets[@]}"; do
    IFS='|' read -r name kept flags <<<"$entry"
    if (($#)) && [[ " $* " != *" $name "* ]]; then
        continue
    fi
    corpus=build-fuzz/corpus/$name
    crashes=build-fuzz/crashes/$name
    mkdir -p "$corpus" "$crashes"
    log=build-fuzz/$name.log
    echo "== $name for ${seconds}s"
    # shellcheck disable=SC2086
    nice -n 10 "build-fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes/" $flags "$corpus" $kept >"$log" 2>&1
    rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if ((rc != 0)); then
        failed=1
        echo "$(date -u +%FT%TZ) $name ${seconds}s runs=${runs:-?} FOUND: $(ls "$crashes" | tail -1)" | tee -a "$report"
        grep -m3 -E "ERROR|broken property|runtime error" "$log"
    else
        echo "$(date -u +%FT%TZ) $name ${seconds}s runs=${runs:-?} corpus=$(ls "$corpus" | wc -l) nothing found" | tee -a "$report"
    fi
done
exit $failed
