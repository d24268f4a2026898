#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench/window_idle_cpu.sh [ZDNAPP]: the window display's CPU and memory while the program
# waits for a person, in a real window on a virtual X server (Xvfb) and, where Weston is
# installed, on Weston nested in that X server (Wayland without a graphics card): at the menu,
# and at the first question of the writer's questionnaire. Each figure is the median of RUNS
# runs (5) of SECONDS_EACH seconds (20); each run is a fresh program, ended once measured.
#   RUNS=5 SECONDS_EACH=20 DISPLAYS="x11 wayland" bench/window_idle_cpu.sh build/default/src/zdnapp
# The CPU is the run time the kernel counted for all the program's threads (schedstat, in
# nanoseconds), so that figures far under one clock tick of a second still show.
set -euo pipefail
zdnapp=$(realpath "${1:-build/default/src/zdnapp}")
runs=${RUNS:-5}
seconds=${SECONDS_EACH:-20}
displays=${DISPLAYS:-x11 wayland}
work=$(mktemp -d)
app=""
pids=()
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
x=":$(head -n 1 "$work/display")"

# The nanoseconds that all threads of process $1 have run.
run_time() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {printf "%d", t}'
}

# once NAME KEYS ENV...: plays KEYS, takes snapshot NAME, then measures the waiting program;
# prints "percent-of-a-core resident-MB threads".
once() {
  local name=$1 keys=$2
  shift 2
  local folder="$work/run"
  rm -rf "$folder" && mkdir -p "$folder"
  printf '%s snap:%s\n' "$keys" "$name" >"$folder/keys"
  (cd "$folder" && exec env "$@" "$zdnapp" --display=window --keys="$folder/keys" \
    --snapshots="$folder/snaps" </dev/null >/dev/null 2>"$folder/errors") &
  app=$!
  for _ in $(seq 600); do [[ -f "$folder/snaps/$name.png" ]] && break; sleep 0.1; done
  sleep 1
  local before after
  before=$(run_time "$app")
  sleep "$seconds"
  after=$(run_time "$app")
  local rss threads
  rss=$(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$app/status")
  threads=$(awk '/Threads/ {print $2}' "/proc/$app/status")
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
  awk -v t=$((after - before)) -v s="$seconds" -v rss="$rss" -v threads="$threads" \
    'BEGIN {printf "%.3f %s %s\n", 100 * t / 1e9 / s, rss, threads}'
}

# measure LABEL NAME KEYS ENV...: RUNS runs; each run's figures, then their medians.
measure() {
  local label=$1 name=$2 keys=$3
  shift 3
  local figures=()
  for _ in $(seq "$runs"); do figures+=("$(once "$name" "$keys" "$@")"); done
  median() { printf '%s\n' "${figures[@]}" | awk -v f="$1" '{print $f}' | sort -g |
    awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  local each
  each=$(printf '%s\n' "${figures[@]}" | awk '{printf " %s", $1}')
  printf '%-17s %6.3f %% of a core (median of%s; %d s each), %5.1f MB resident, %s threads\n' \
    "$label" "$(median 1)" "$each" "$seconds" "$(median 2)" "$(median 3)"
}

for display in $displays; do
  case $display in
    x11)
      measure "x11 menu" menu "Enter" -u WAYLAND_DISPLAY DISPLAY="$x"
      measure "x11 question" question "Enter Enter" -u WAYLAND_DISPLAY DISPLAY="$x"
      ;;
    wayland)
      command -v weston >/dev/null || { echo "wayland: weston is not installed"; continue; }
      mkdir -m 700 "$work/runtime"
      XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$x" weston --backend=x11-backend.so --no-config \
        --socket=bench --width=1024 --height=768 >/dev/null 2>&1 &
      pids+=($!)
      for _ in $(seq 200); do [[ -S "$work/runtime/bench" ]] && break; sleep 0.05; done
      measure "wayland menu" menu "Enter" -u DISPLAY WAYLAND_DISPLAY=bench \
        XDG_RUNTIME_DIR="$work/runtime"
      measure "wayland question" question "Enter Enter" -u DISPLAY WAYLAND_DISPLAY=bench \
        XDG_RUNTIME_DIR="$work/runtime"
      ;;
  esac
done
