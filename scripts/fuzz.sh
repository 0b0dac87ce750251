#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for a few thousand inputs, each input within a time limit that a refresh taking seconds
# exceeds: the design file, then the basic-rack database and the search results. Skipped when clang is
# missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzzing skipped"
  exit 0
fi
out=build/fuzz
mkdir -p "$out"

# fuzz NAME LABEL RUNS MAX_LEN MAX_SECONDS SEEDS: builds fuzz/NAME.cpp and runs it on its corpus.
fuzz() {
  local name=$1 label=$2 runs=$3 max_len=$4 seconds=$5 seeds=$6
  clang++ -std=c++20 -g -O1 -ffp-contract=off -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Icore -Isafe_files "fuzz/$name.cpp" core/*.cpp safe_files/*.cpp -o "$out/$name"
  mkdir -p "$out/${name}_corpus"
  if ! "$out/$name" -runs="$runs" -max_len="$max_len" -timeout=2 -max_total_time="$seconds" \
       -artifact_prefix="$out/$name-" "$out/${name}_corpus" "$seeds" >"$out/$name.log" 2>&1; then
    tail -40 "$out/$name.log"
    echo "$label fuzzing failed (log: $out/$name.log)"
    exit 1
  fi
  echo "$label fuzzing: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second\(s\)' "$out/$name.log" | tail -1)"
}

fuzz design_file_fuzz design-file "${MORVELL_FUZZ_RUNS:-20000}" 8192 120 fuzz/seeds
fuzz readers_fuzz reader "${MORVELL_READERS_FUZZ_RUNS:-4000}" 4096 20 fuzz/reader_seeds

# The seeded properties of tests/properties.list, each run alone on its short count (--long: twenty times its
# suite count) in the test build; skipped where the test build is missing.
long=false
[ "${1:-}" = "--long" ] && long=true
property() {
  local dir=$1 program=$2 variable=$3 suite=$4 short=$5 filter=$6
  local cases
  if $long; then cases=$((20 * suite)); else cases=$short; fi
  [ "$cases" = "-" ] && return 0
  cases=${!variable:-$cases}
  local work=build/test/tests/$dir/work log
  log=property_$(echo "$variable" | tr 'A-Z' 'a-z')
  [ -x "build/test/tests/$dir/$program" ] || return 0
  mkdir -p "$work"
  local start=$SECONDS
  if ! (cd "$work" && env QT_QPA_PLATFORM=offscreen "$variable=$cases" "../$program" --gtest_filter="$filter" \
          --gtest_brief=1 >"../$log.log" 2>&1); then
    tail -40 "build/test/tests/$dir/$log.log"
    echo "$filter failed (log: build/test/tests/$dir/$log.log)"
    exit 1
  fi
  echo "$filter: $cases cases in $((SECONDS - start)) s; $(grep -h '^\[property\]' "build/test/tests/$dir/$log.log" | sed 's/^\[property\] //' | tr '\n' ' ')"
}
while read -r dir program variable suite short filter; do
  case "$dir" in ''|'#'*) continue ;; esac
  property "$dir" "$program" "$variable" "$suite" "$short" "$filter"
done < tests/properties.list
