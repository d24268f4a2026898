#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench/window_idle_cpu.sh [ZDNAPP]: the window display's CPU while the program waits for a
# person, in a real window on a virtual X server (Xvfb): 10 s at the menu, then 10 s at the
# first question of the writer's questionnaire. Each run is ended once measured.
set -euo pipefail
zdnapp=$(realpath "${1:-build/default/src/zdnapp}")
work=$(mktemp -d)
app=""
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap '[[ -n "$app" ]] && kill "$app" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
display=":$(head -n 1 "$work/display")"
ticks=$(getconf CLK_TCK)

# measure NAME KEYS: plays KEYS, takes snapshot NAME, then measures the waiting program.
measure() {
  printf '%s snap:%s\n' "$2" "$1" > "$work/$1.keys"
  (cd "$work" && DISPLAY="$display" exec "$zdnapp" --display=window --keys="$work/$1.keys" \
     --snapshots="$work/snaps" </dev/null >/dev/null) &
  app=$!
  for _ in $(seq 600); do [[ -f "$work/snaps/$1.png" ]] && break; sleep 0.1; done
  sleep 1
  local before after
  before=$(awk '{print $14 + $15}' "/proc/$app/stat")
  sleep 10
  after=$(awk '{print $14 + $15}' "/proc/$app/stat")
  awk -v name="$1" -v t=$((after - before)) -v hz="$ticks" \
    'BEGIN {printf "%-14s %5.2f %% of one core over 10 s\n", name, 100 * t / hz / 10}'
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
}

measure menu "Enter"
measure questionnaire "Enter Enter"
