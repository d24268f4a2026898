#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench/idle_memory.sh [SECONDS] [ZDNAPP]: idles a real-clock headless run at the menu for
# SECONDS (default 600) and prints its resident size and CPU time every 30 s, so that a growing
# resident size or a busy CPU shows. Prints the first and last resident size at the end.
set -euo pipefail
seconds=${1:-600}
zdnapp=${2:-build/default/src/zdnapp}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Enter wait:%d Up Enter\n' $((seconds * 1000)) > "$work/keys"
(cd "$work" && exec "$OLDPWD/$zdnapp" --display=headless --clock=real --keys="$work/keys" \
   </dev/null >/dev/null) &
pid=$!
ticks=$(getconf CLK_TCK)
first=""
# The first sample comes after 30 s, once the program has reached the menu.
for ((t = 30; t <= seconds; t += 30)); do
  sleep 30
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo gone)
  cpu=$(awk -v hz="$ticks" '{printf "%.2f", ($14 + $15) / hz}' "/proc/$pid/stat" 2>/dev/null || echo -)
  [[ -z "$first" ]] && first=$rss
  printf '%4d s  rss %s kB  cpu %s s\n' "$t" "$rss" "$cpu"
  last=$rss
done
wait "$pid" || true
echo "resident size: first $first kB, last $last kB"
