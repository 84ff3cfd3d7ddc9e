#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU of the desktop's main process over $DURATION seconds (default 60) at rest, under xvfb-run, read from
# /proc/<pid>/stat (user + system time), as a percentage of one core; the renderer processes and the whole
# process tree are shown beside it. MEWLIN_RESOURCES picks another Web folder (another page to compare). Cases: a bare QtWebEngine program with one static page (the floor); the application itself with its cat shown; the same desktop (bench_desktop) with
# desktop input reported idle; and with the cat hidden.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${MEWLIN_BUILD_DIR:-$root/build}/bin"
duration="${DURATION:-60}"

if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" --inside
fi

tick=$(getconf CLK_TCK)
# user + system ticks of one process
cpu() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
sum_cpu() { local s=0; for p in "$@"; do s=$((s + $(cpu "$p" 2>/dev/null || echo 0))); done; echo $s; }

measure() {
  local label="$1" ready="$2"
  shift 2
  start_until_ready "$ready" "$@" || { echo "$label: never ready"; return 1; }
  sleep 5  # let the page settle
  local children before after cbefore cafter
  children=$(descendants "$pid")
  before=$(cpu "$pid"); cbefore=$(sum_cpu $children)
  sleep "$duration"
  after=$(cpu "$pid"); cafter=$(sum_cpu $children)
  kill -TERM "$pid"; wait "$pid" || true
  awk -v l="$label" -v d=$((after - before)) -v c=$((cafter - cbefore)) -v t="$tick" -v s="$duration" \
    'BEGIN { printf "%s: main %.2f %% of one core, renderer processes %.2f %%, whole tree %.2f %% (%d s)\n", l, 100 * d / t / s, 100 * c / t / s, 100 * (d + c) / t / s, s }'
  rm -rf "$home"
}

measure "bare QtWebEngine page" "bare page ready" "$bin/bench_bare_webengine"
measure "application, cat shown" "Mewlin renderer ready" "$bin/mewlin"
measure "desktop, cat shown, input idle" "bench desktop ready" "$bin/bench_desktop" --input-idle
measure "desktop, cat hidden" "bench desktop ready" "$bin/bench_desktop" --hidden
