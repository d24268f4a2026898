#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal display over slow, distant links: tmux on a private socket (100 x 30), the
# program behind the test suite's relay (tests/displays/terminal/slow_link_relay.cpp), which
# takes all the program writes at once, as an SSH server does, and passes it on at RATE bytes
# a second, DELAY ms late, the keys back DELAY ms late too.
#
#   bench/terminal_slow_link.sh [BUILD] [COLOURS] [RATE:DELAY ...]
#       (defaults: build/default, 256, 100000:50 2000:300)
#
# For each link: Enter at the banner and Space 0.3 s later (it waits while the curtain runs),
# then Up Enter at the menu (quit). Prints the real time from Enter until the menu shows in the
# pane, beside the machine time of the title (a headless run's snapshot, plus the link's delay
# each way), the real time from the menu's key until the credit line shows, and the relay's
# figures for the whole run: bytes, frames, the most bytes that waited on the link at once.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build/default}")"
colours="${2:-256}"
shift $(( $# > 2 ? 2 : $# ))
links=("$@")
[[ ${#links[@]} -gt 0 ]] || links=(100000:50 2000:300)
zdnapp="$build/src/zdnapp"
relay="$build/tests/displays/terminal/zdn_slow_link_relay"
work="$(mktemp -d)"
trap 'tmux -S "$work/sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
T() { tmux -S "$work/sock" "$@"; }
now() { date +%s.%N; }
wait_text() {  # TEXT: until the pane shows it; prints the moment
  for _ in $(seq 6000); do
    if T capture-pane -p -t run | grep -qF -- "$1"; then now; return 0; fi
    sleep 0.02
  done
  echo "timed out waiting for: $1" >&2; exit 1
}

printf 'Enter snap:menu Up Enter\n' > "$work/keys"
(cd "$work" && echo | "$zdnapp" --display=headless --keys="$work/keys" --snapshots="$work/snaps" > /dev/null)
machine_title=$(grep -o '"time_ns": [0-9]*' "$work/snaps/menu.json" | grep -o '[0-9]*$')

for link in "${links[@]}"; do
  rate=${link%%:*} delay=${link##*:}
  rm -f "$work/stats" "$work/code"
  T -f /dev/null new-session -d -s run -x 100 -y 30 \
    "cd '$work' && '$relay' $rate $delay '$work/stats' -- '$zdnapp' --display=terminal --colors=$colours; echo \$? > '$work/code'; sleep 600"
  wait_text "Press Enter." > /dev/null
  sleep 0.3
  enter=$(now); T send-keys -t run Enter
  sleep 0.3; T send-keys -t run Space
  menu=$(wait_text "ZaRDoNi Courier!")
  sleep 0.5
  key=$(now); T send-keys -t run Up Enter
  credit=$(wait_text "Coded by:  Dusk Warden [ZaRDoNi/QX!]")
  for _ in $(seq 3000); do [[ -s $work/code ]] && break; sleep 0.02; done
  ended=$(now)
  T kill-server 2>/dev/null || true
  python3 - "$rate" "$delay" "$enter" "$menu" "$key" "$credit" "$ended" "$machine_title" "$work/stats" <<'PY'
import sys
rate, delay = int(sys.argv[1]), int(sys.argv[2])
enter, menu, key, credit, ended = (float(v) for v in sys.argv[3:8])
machine = int(sys.argv[8]) / 1e9
stats = dict(line.split() for line in open(sys.argv[9]) if line.strip())
expected = machine + 2 * delay / 1000
print(f"{rate} B/s, {delay} ms: title (Enter to menu) real {menu - enter:.2f} s against machine "
      f"{machine:.2f} s + 2 x {delay} ms = {expected:.2f} s ({menu - enter - expected:+.2f} s); "
      f"menu key to credit line {credit - key:.2f} s, to the end {ended - key:.2f} s; "
      f"{stats['bytes']} bytes, {stats['frames']} frames, peak backlog {stats['peak_backlog']} bytes")
PY
done
