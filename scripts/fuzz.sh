#!/usr/bin/env bash
# The fuzz targets and the seeded properties, short (as ./test.sh runs them) or long.
#
#   scripts/fuzz.sh                 each fuzz target for a few thousand inputs, each property of
#                                   scripts/properties.list at its short count
#   scripts/fuzz.sh --long          each fuzz target for ten million inputs (libFuzzer's fork mode, one
#                                   job a core), each property at twenty times its suite count
#   --fuzz / --properties           only the fuzz targets / only the properties
#   MORVELL_PROPERTY_SEED=S         the properties draw from seed S instead of their own fixed seeds
#   MORVELL_FUZZ_JOBS=N             fuzzing jobs and properties run at once (default: the number of cores)
#   MORVELL_FUZZ_RUNS, MORVELL_READERS_FUZZ_RUNS, <a property's count variable>   other counts
#
# The fuzz targets are built with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and
# every input runs within a time limit that a refresh taking seconds exceeds: the design file, then the
# basic-rack database and the search results; skipped when clang is missing. The properties run in the
# test build (build/test), each from its folder's work directory as ctest runs it; skipped where that
# build is missing. A property that fails, runs no test or runs fewer cases than asked fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

long=false
do_fuzz=true
do_properties=true
for arg in "$@"; do
  case "$arg" in
    --long) long=true ;;
    --fuzz) do_properties=false ;;
    --properties) do_fuzz=false ;;
    *) echo "usage: $0 [--long] [--fuzz | --properties]" >&2; exit 2 ;;
  esac
done
jobs=${MORVELL_FUZZ_JOBS:-$(nproc)}

# --- Fuzz targets ---

out=build/fuzz
# The calculation core (with the file routines it shares with the plug-in) once for both targets, its
# files compiled side by side.
build_core() {
  mkdir -p "$out/core"
  rm -f "$out"/core/*.o
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(ccache)
  printf '%s\n' core/*.cpp safe_files/*.cpp | xargs -P "$jobs" -I{} sh -c '
    obj="$1/core/$(basename "$2" .cpp).o"
    shift 2
    exec "$@" -c "$0" -o "$obj"' {} "$out" {} "${launcher[@]}" clang++ -std=c++20 -g -O1 -ffp-contract=off \
      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -Icore -Isafe_files
}

# fuzz NAME LABEL RUNS MAX_LEN MAX_SECONDS SEEDS: builds fuzz/NAME.cpp and runs it on its corpus.
fuzz() {
  local name=$1 label=$2 runs=$3 max_len=$4 seconds=$5 seeds=$6
  clang++ -std=c++20 -g -O1 -ffp-contract=off -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Icore -Isafe_files "fuzz/$name.cpp" "$out"/core/*.o -o "$out/$name"
  mkdir -p "$out/${name}_corpus"
  local mode=(-max_total_time="$seconds")
  # Long: one job a core, and a timed-out or crashed input ends the run (fork mode ignores them otherwise).
  $long && mode=(-fork="$jobs" -ignore_timeouts=0 -ignore_ooms=0 -ignore_crashes=0)
  local start=$SECONDS
  if ! "$out/$name" -runs="$runs" -max_len="$max_len" -timeout=2 "${mode[@]}" \
       -artifact_prefix="$out/$name-" "$out/${name}_corpus" "$seeds" >"$out/$name.log" 2>&1; then
    tail -40 "$out/$name.log"
    echo "$label fuzzing failed (log: $out/$name.log)"
    exit 1
  fi
  local done_runs
  done_runs=$(grep -Eo 'Done [0-9]+ runs|fuzzed for [0-9]+ iterations' "$out/$name.log" | tail -1 | grep -Eo '[0-9]+')
  echo "$label fuzzing: ${done_runs:-?} runs in $((SECONDS - start)) s"
}

if $do_fuzz; then
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ not found: fuzzing skipped"
  else
    build_core
    if $long; then
      fuzz design_file_fuzz design-file "${MORVELL_FUZZ_RUNS:-10000000}" 8192 0 fuzz/seeds
      fuzz readers_fuzz reader "${MORVELL_READERS_FUZZ_RUNS:-10000000}" 4096 0 fuzz/reader_seeds
    else
      fuzz design_file_fuzz design-file "${MORVELL_FUZZ_RUNS:-20000}" 8192 120 fuzz/seeds
      fuzz readers_fuzz reader "${MORVELL_READERS_FUZZ_RUNS:-4000}" 4096 20 fuzz/reader_seeds
    fi
  fi
fi

# --- Seeded properties ---

# property DIR PROGRAM VARIABLE SUITE SHORT FILTER: runs the property alone on its short count (--long:
# twenty times its suite count) and writes its log and a line of figures; fails where it fails, where no
# test ran, or where a run printed by the property holds fewer cases than asked.
property() {
  local dir=$1 program=$2 variable=$3 suite=$4 short=$5 filter=$6
  local cases
  if $long; then cases=$((20 * suite)); else cases=$short; fi
  [ "$cases" = "-" ] && return 0
  cases=${!variable:-$cases}
  local work=build/test/tests/$dir/work log
  log=build/test/tests/$dir/property_$(echo "$variable" | tr 'A-Z' 'a-z').log
  [ -x "build/test/tests/$dir/$program" ] || return 0
  mkdir -p "$work"
  local start=$SECONDS status=0
  (cd "$work" && env QT_QPA_PLATFORM=offscreen "$variable=$cases" "../$program" --gtest_filter="$filter" \
     --gtest_brief=1 >"../$(basename "$log")" 2>&1) || status=$?
  local figures problem=""
  figures=$(grep -h '^\[property\]' "$log" | sed 's/^\[property\] //' | tr '\n' ' ' || true)
  if [ $status -ne 0 ]; then
    problem="failed"
  elif ! grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$log"; then
    problem="ran no test"
  elif [ -z "${MORVELL_PROPERTY_CASE:-}" ]; then
    if [ -z "$figures" ]; then
      $long && problem="printed no figures (its cases are not counted)"
    elif grep -h '^\[property\]' "$log" | grep -Ev ": seed [0-9]+, $cases cases run," >/dev/null; then
      problem="ran other than $cases cases"
    fi
  fi
  if [ -n "$problem" ]; then
    { tail -40 "$log"; echo "$filter $problem (log: $log)"; } >"$log.result"
    return 1
  fi
  echo "$filter: $cases cases in $((SECONDS - start)) s; $figures" >"$log.result"
}

if $do_properties && [ -d build/test/tests ]; then
  $long && [ -n "${MORVELL_PROPERTY_SEED:-}" ] && echo "Properties on seed $MORVELL_PROPERTY_SEED"
  results=()
  failed=0
  running=0
  while read -r dir program variable suite short filter; do
    case "$dir" in ''|'#'*) continue ;; esac
    [ -x "build/test/tests/$dir/$program" ] || continue
    results+=("build/test/tests/$dir/property_$(echo "$variable" | tr 'A-Z' 'a-z').log.result")
    rm -f "${results[-1]}"
    property "$dir" "$program" "$variable" "$suite" "$short" "$filter" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done < scripts/properties.list
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  for r in "${results[@]}"; do [ -f "$r" ] && cat "$r"; done
  [ "$failed" -eq 0 ] || exit 1
fi
