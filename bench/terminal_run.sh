#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal display's figures in a real terminal: tmux on a private socket, 100 x 30.
#
#   bench/terminal_run.sh [ZDNAPP] [COLOURS]      (defaults: build/default/src/zdnapp, 256)
#
# Prints: CPU used while the program waits (title, menu, questionnaire; 10 s each, from
# /proc/PID/stat), the bytes sent to the terminal for a whole courier application and for
# the menu's fade (tmux pipe-pane, every chunk timestamped), and the real-clock durations of
# the curtain and the fades beside their machine-time figures (a headless run's snapshots).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
zdnapp="$(realpath "${1:-$here/build/default/src/zdnapp}")"
colours="${2:-256}"
work="$(mktemp -d)"
trap 'tmux -S "$work/sock" kill-server 2>/dev/null || true; [[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT
T() { tmux -S "$work/sock" "$@"; }
now() { date +%s.%N; }
note() { echo "$(now) $1" >> "$work/events"; }

# Every chunk the program writes: "time offset length"; the bytes themselves in raw.
cat > "$work/logger.pl" <<'PERL'
use Time::HiRes qw(time);
$| = 1;
open(my $raw, ">", $ARGV[0]) or die;
binmode $raw;
binmode STDIN;
my $offset = 0;
while ((my $got = sysread(STDIN, my $bytes, 1 << 20)) > 0) {
  syswrite($raw, $bytes);
  printf "%.6f %d %d\n", time, $offset, $got;
  $offset += $got;
}
PERL

wait_text() {  # TEXT: until the pane shows it
  for _ in $(seq 600); do T capture-pane -p -t run | grep -qF -- "$1" && return 0; sleep 0.05; done
  echo "timed out waiting for: $1" >&2; exit 1
}
wait_quiet() {  # SECONDS: until nothing has been written for that long
  local last size
  last=$(stat -c %s "$work/chunks")
  while true; do
    sleep "$1"
    size=$(stat -c %s "$work/chunks")
    [[ $size == "$last" ]] && return 0
    last=$size
  done
}
cpu_over() {  # NAME: CPU time of the program over 10 s, in ns (the scheduler's own count)
  local pid a b
  pid=$(T display -p -t run '#{pane_pid}')
  a=$(awk '{print $1}' "/proc/$pid/schedstat")
  sleep 10
  b=$(awk '{print $1}' "/proc/$pid/schedstat")
  echo "cpu_$1 $(( b - a ))" >> "$work/figures"
}
typed() { T send-keys -t run -l "$1"; T send-keys -t run Enter; }

run_in_tmux() {  # KIND (courier or quit)
  : > "$work/events"
  T -f /dev/null new-session -d -s run -x 100 -y 30 \
    "cd '$work' && exec '$zdnapp' --display=terminal --colors=$colours"
  T set-option -t run remain-on-exit on
  T pipe-pane -t run -o "exec perl '$work/logger.pl' '$work/raw' > '$work/chunks'"
  wait_text "Press Enter."
  sleep 0.3
  note enter; T send-keys -t run Enter
  if [[ $1 == courier ]]; then
    # The title's key, typed while the curtain runs, waits; the gray comes the moment the
    # curtain is over, so the frames show where the curtain ends.
    sleep 0.3
    T send-keys -t run Space
  else
    sleep 1; wait_quiet 0.5
    cpu_over title
    T send-keys -t run Space
  fi
  wait_text "ZaRDoNi Courier!"
  if [[ $1 == quit ]]; then
    cpu_over menu
    note menukey; T send-keys -t run Up Enter
  else
    sleep 0.5
    T send-keys -t run Down Enter
    wait_text "Courier Application......."
    cpu_over questionnaire
    for i in $(seq 17); do typed "a$i"; done
    wait_text "What type of modem"
    for i in $(seq 12); do typed "b$i"; done
    wait_text "What two letters"
    typed dw
    wait_text "DW-APP.ZDN"
    sleep 0.5
    note closekey; T send-keys -t run Space
  fi
  for _ in $(seq 600); do [[ $(T display -p -t run '#{pane_dead}') == 1 ]] && break; sleep 0.05; done
  sleep 0.3
  T kill-server 2>/dev/null || true
  cp "$work/chunks" "$work/chunks.$1"; cp "$work/raw" "$work/raw.$1"; cp "$work/events" "$work/events.$1"
}

# Machine time of the same stages, from snapshots of a headless run.
machine_times() {
  local keys="$work/keys" snaps="$work/snaps"
  { echo 'snap:title Enter snap:menu Down Enter'
    for i in $(seq 29); do echo "\"x$i\" Enter"; done
    echo '"dw" Enter snap:closing Enter'; } > "$keys"
  (cd "$work" && echo | "$zdnapp" --display=headless --keys="$keys" --snapshots="$snaps" > /dev/null)
  for name in title menu closing exit; do
    echo "machine_$name $(grep -o '"time_ns": [0-9]*' "$snaps/$name.json" | grep -o '[0-9]*$')"
  done >> "$work/figures"
  rm -f "$work"/*-APP.ZDN
  printf 'snap:title Enter snap:menu Up Enter\n' > "$keys"
  rm -rf "$snaps"
  (cd "$work" && echo | "$zdnapp" --display=headless --keys="$keys" --snapshots="$snaps" > /dev/null)
  for name in menu exit; do
    echo "machine_quit_$name $(grep -o '"time_ns": [0-9]*' "$snaps/$name.json" | grep -o '[0-9]*$')"
  done >> "$work/figures"
}

echo "work: $work" >&2
: > "$work/figures"
machine_times
run_in_tmux courier
run_in_tmux quit

python3 - "$work" <<'PY'
import sys, pathlib
work = pathlib.Path(sys.argv[1])
figures = {}
for line in (work / "figures").read_text().split("\n"):
    if line:
        name, *values = line.split()
        figures[name] = [int(v) for v in values]

def load(kind):
    chunks = [tuple(float(x) for x in l.split()) for l in (work / f"chunks.{kind}").read_text().split("\n") if l]
    raw = (work / f"raw.{kind}").read_bytes()
    events = dict((l.split()[1], float(l.split()[0])) for l in (work / f"events.{kind}").read_text().split("\n") if l)
    return chunks, raw, events

def time_of(chunks, offset):
    for t, o, n in chunks:
        if o <= offset < o + n:
            return t
    return None

def last_before_gap(chunks, start, gap):
    last = None
    for t, o, n in chunks:
        if t < start: continue
        if last is not None and t - last > gap: break
        last = t
    return last

for name in ("title", "menu", "questionnaire"):
    if f"cpu_{name}" in figures:
        ns = figures[f"cpu_{name}"][0]
        print(f"CPU while waiting at the {name}: {ns / 1e6:.1f} ms in 10 s = {ns / 1e8:.3f} % of a core")

chunks, raw, events = load("courier")
print(f"bytes for a whole courier application: {len(raw)} in {len(chunks)} writes")
m = {k: v[0] / 1e9 for k, v in figures.items() if k.startswith("machine_")}
def compare(what, real, machine):
    print(f"{what}: real {real:.3f} s, machine {machine:.3f} s ({100 * (real / machine - 1):+.2f} %)")
# The curtain's last visible rows come long before its end; the gray is the first frame after.
gray_at = next(t for (t0, _, _), (t, _, _) in zip(chunks, chunks[1:])
               if t0 > events["enter"] + 0.3 and t - t0 > 0.5)
palette_block = 768 * 32e-3 / 1007  # the gray goes in over 768 scan lines
compare("Enter to the gray after the curtain", gray_at - events["enter"],
        m["machine_title"] + palette_block)
menu_at = time_of(chunks, raw.find(b"DoNi Courier!"))
compare("the gray to the menu (the fade)", menu_at - gray_at,
        m["machine_menu"] - m["machine_title"] - palette_block)
credit_at = time_of(chunks, raw.rfind(b"Coded by:  Dusk Warden [ZaRDoNi/QX]"))
compare("closing key to the credit line (its fade)", credit_at - events["closekey"],
        m["machine_exit"] - m["machine_closing"])

chunks, raw, events = load("quit")
credit_offset = raw.rfind(b"Coded by:  Dusk Warden [ZaRDoNi/QX!]")
fade_chunks = [(t, o, n) for t, o, n in chunks if t >= events["menukey"] and o < credit_offset]
fade_bytes = sum(n for t, o, n in fade_chunks)
# The spinner's pause delays the key; the fade itself is the burst of frames before the credit
# line. It is the same fade as the closing page's (40, from the text palette).
burst = [t for t, o, n in chunks if t >= events["menukey"] and o < credit_offset]
while len(burst) > 1 and burst[1] - burst[0] > 0.2: burst.pop(0)
compare("the menu's fade, first frame to the credit line", time_of(chunks, credit_offset) - burst[0],
        m["machine_exit"] - m["machine_closing"])
print(f"the menu's fade: {fade_bytes} bytes in {len(fade_chunks)} writes, {fade_bytes / max(1, len(fade_chunks)):.0f} a write")
PY
