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
    -Icore "fuzz/$name.cpp" core/*.cpp -o "$out/$name"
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

# property DIR PROGRAM VARIABLE DEFAULT FILTER LOG LABEL WHAT: runs the seeded property FILTER of the test
# program tests/DIR/PROGRAM of the test build on VARIABLE cases (DEFAULT unless set); skipped where the
# test build is missing.
property() {
  local dir=$1 program=$2 variable=$3 filter=$5 log=$6 label=$7 what=$8
  local cases=${!variable:-$4}
  local work=build/test/tests/$dir/work
  [ -x "build/test/tests/$dir/$program" ] || return 0
  mkdir -p "$work"
  if ! (cd "$work" && env QT_QPA_PLATFORM=offscreen "$variable=$cases" "../$program" --gtest_filter="$filter" \
          --gtest_brief=1 >"../$log.log" 2>&1); then
    tail -40 "build/test/tests/$dir/$log.log"
    echo "$label failed (log: build/test/tests/$dir/$log.log)"
    exit 1
  fi
  echo "$label: $cases $what"
}

# The design search's property (every listed record a fresh rating of its candidate from the user's
# design, one thread as all cores) on more seeded designs and ranges than the suite runs.
property core test_core MORVELL_SEARCH_PROPERTY_CASES 8 'SearchCandidatesProperty.*' search_property \
  "search property" "seeded cases"

# The measurement over balls with its shortcuts against the plain step-by-step descent, bit for bit, on
# more seeded gears and balls (a ten-thousandth of the module to three modules) than the suite measures.
property core test_core MORVELL_BALL_PROPERTY_CASES 100 'ShortcutEquivalence.SeededBalls*' ball_property \
  "ball property" "seeded gears"

# Tandrel's outline property (every accepted gear drawn true and closed between its circles, or refused
# with its reason) on more seeded gears than the suite draws.
property cad_addin test_cad_addin MORVELL_TANDREL_PROPERTY_CASES 1000 'GearOutlineTest.RandomAcceptedEntries*' \
  outline_property "Tandrel outline property" "seeded gears"

# The same design by any path (a second refresh changes nothing, saved and opened shows the same
# figures) on more seeded start designs and entry sequences than the suite runs, the design search among
# the entries.
property app test_app MORVELL_SAME_DESIGN_PROPERTY_CASES 80 'SameDesignProperty.*' same_design_property \
  "same-design property" "seeded cases"

# One range per value in the windows other than the main window (a bound a window takes saves, opens and
# rates alike; one it refuses the reader refuses, naming the field) on more seeded designs than the suite
# runs.
property app test_app MORVELL_WINDOW_RANGES_CASES 300 'WindowRanges.EachBoundHoldsOnRandomDesigns' \
  window_ranges_property "window ranges property" "seeded cases"

# The face-width offset's bound, worked out from the face width shown, typed on faces of any width.
property app test_app MORVELL_FACE_OFFSET_CASES 1000 'FaceOffsetForm.TheBoundNamedIsTakenOnAnyFaceWidth' \
  face_offset_property "face offset bound property" "face widths"

# Entries that move what the geometry manager derives (centre distance, module, numbers of teeth) near
# the ends of its range: taken ones save and open, refused ones leave the design as it was.
property app test_app MORVELL_INPUT_RANGES_CASES 100 'InputRanges.AnEntry*' input_ranges_property \
  "derived-value range property" "seeded designs"

