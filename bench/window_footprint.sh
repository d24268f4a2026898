#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window display's cost on a machine without a graphics card: resident memory and threads
# at the title, and the time from start to the banner on the standard output, on X11 (the
# window's own surface, no OpenGL) and on Wayland (Weston nested in X; the program's own window
# in shared memory, with neither SDL's video nor OpenGL loaded).
#   bench/window_footprint.sh [build/default/src/zdnapp]
set -euo pipefail
program=$(realpath "${1:-build/default/src/zdnapp}")
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1500x1100x24 -nolisten tcp -noreset 2>/dev/null &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
x=":$(cat "$work/display")"

# Starts the program with the environment given, waits for the banner, reads the clock, types
# Enter, and reads its memory once the title is on show.
measure() {
  local label=$1
  shift
  local fifo="$work/in-$label"
  mkfifo "$fifo"
  local start
  start=$(date +%s%N)
  env "$@" "$program" --display=window >"$work/out-$label" 2>"$work/err-$label" <"$fifo" &
  local pid=$!
  exec 4>"$fifo"
  for _ in $(seq 10000); do [ -s "$work/out-$label" ] && break; sleep 0.001; done
  local banner=$(( ($(date +%s%N) - start) / 1000000 ))
  echo >&4
  sleep 2
  local rss threads gl
  rss=$(awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status")
  threads=$(awk '/Threads/ {print $2}' "/proc/$pid/status")
  gl=$(grep -c -E 'libGL|libEGL|dri\.so|libLLVM' "/proc/$pid/maps" || true)
  kill "$pid"
  exec 4>&-
  wait "$pid" 2>/dev/null || true
  printf '%-8s banner after %4d ms, %3d MB resident, %2d threads, %s\n' "$label" "$banner" "$rss" \
    "$threads" "$([ "$gl" -gt 0 ] && echo "OpenGL loaded" || echo "no OpenGL loaded")"
}

measure x11 -u WAYLAND_DISPLAY DISPLAY="$x"

if command -v weston >/dev/null; then
  mkdir -m 700 "$work/runtime"
  XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$x" weston --backend=x11-backend.so --no-config \
    --socket=bench --width=1024 --height=768 >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [ -S "$work/runtime/bench" ] && break; sleep 0.05; done
  measure wayland -u DISPLAY WAYLAND_DISPLAY=bench XDG_RUNTIME_DIR="$work/runtime"
fi
