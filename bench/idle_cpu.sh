#!/usr/bin/env bash
# The CPU an idle program takes, in per cent of one core: the game on its
# sign-in screen in a window, and the editor on the sample map, each under
# Xvfb with the software rasteriser, measured from /proc/<pid>/stat (user +
# system time of all its threads) over a stretch after it has settled.
# Two builds alternate, so both see the same machine load.
# Usage: bench/idle_cpu.sh OLD-ARVGame NEW-ARVGame [rounds] [seconds]
set -euo pipefail
old=$1
new=$2
rounds=${3:-5}
seconds=${4:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
settle=8
ticks=$(getconf CLK_TCK)

cpu_ticks() { # user + system ticks of process $1
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

measure() { # measure <program> <game|editor>
  local program=$1 kind=$2 user pid before after args
  user=$(mktemp -d)
  if [ "$kind" = editor ]; then
    # The editor locks the map it opens: it works on a copy of the content.
    cp -r "$root/content" "$user/Content"
    args=(EDITOR Maps/Sample BASEDIR="$user/Content" USERDIR="$user" UNATTENDED nosound)
  else
    args=(BASEDIR="$root/content" USERDIR="$user" nosound)
  fi
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" "${args[@]}" SECONDS=$((settle + seconds + 30)) >/dev/null 2>&1 &
  local runner=$!
  sleep "$settle"
  pid=$(pgrep -n -f "^$program ") || { echo "  $kind: no process"; wait "$runner" || true; return; }
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  rm -rf "$user"
  awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v k="$kind" \
    'BEGIN { printf "  %-7s %6.1f %% of a core\n", k, 100 * t / hz / s }'
}

for ((round = 1; round <= rounds; ++round)); do
  for program in "$old" "$new"; do
    echo "=== round $round: $program (load $(cut -d' ' -f1 /proc/loadavg))"
    measure "$program" game
    measure "$program" editor
  done
done
