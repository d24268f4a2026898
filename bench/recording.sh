#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench/recording.sh [RUNS] [ZDNAPP]: the sizes of two recordings (a whole headless run of
# examples/writer.keys, and examples/title.keys, the README's title and menu) and the time of a
# whole headless run with and without --record, the median of RUNS runs (default 21) each.
set -euo pipefail
runs=${1:-21}
zdnapp=$(realpath "${2:-build/default/src/zdnapp}")
examples=$(realpath examples)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Milliseconds of wall time of one run; its status may be 3 (a script that ends at the menu).
run_ms() {
  local start end
  start=$(date +%s%N)
  echo | "$zdnapp" --display=headless "$@" >/dev/null 2>&1 || [[ $? -eq 3 ]]
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median_ms() {
  local times=()
  for ((i = 0; i < runs; i++)); do times+=("$(run_ms "$@")"); done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {printf "%.1f", a[int((NR + 1) / 2)] / 1000}'
}

run_ms --keys="$examples/writer.keys" --record=writer.gif >/dev/null
run_ms --keys="$examples/title.keys" --record=title.gif >/dev/null
echo "writer.keys recording: $(stat -c %s writer.gif) bytes"
echo "title.keys recording:  $(stat -c %s title.gif) bytes"
echo "whole writer run, headless, median of $runs:"
echo "  without --record: $(median_ms --keys="$examples/writer.keys") ms"
echo "  with --record:    $(median_ms --keys="$examples/writer.keys" --record=writer.gif) ms"
