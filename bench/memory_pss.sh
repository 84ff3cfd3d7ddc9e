#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory (PSS, /proc/<pid>/smaps_rollup summed over the process and all its descendants, the
# QtWebEngineProcess renderers included) of the application with one cat at rest, beside a bare
# QtWebEngine program showing one static page (bench_bare_webengine), under xvfb-run. Goal: at most 1.15
# times the bare program. Then the desktop with one cat and with five (bench_cats: four companions), and
# the renderer processes of each; goal: five cats at most 300 MB, one renderer for all cat pages.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${MEWLIN_BUILD_DIR:-$root/build}/bin"
settle="${SETTLE:-15}"

if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" --inside
fi

pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }

measure() {
  local ready="$1"
  shift
  start_until_ready "$ready" "$@" || exit 1
  sleep "$settle"
  local total=0 p
  # Renderers are forked by the zygote and keep its command line: a zygote whose parent is one.
  renderers=0
  for p in "$pid" $(descendants "$pid"); do
    total=$((total + $(pss_kb "$p")))
    if tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q -- "--type=zygote" &&
      tr '\0' ' ' <"/proc/$(awk '{ print $4 }' "/proc/$p/stat")/cmdline" 2>/dev/null | grep -q -- "--type=zygote"; then
      renderers=$((renderers + 1))
    fi
  done
  echo "$* : $renderers renderer process(es)" >&2
  kill -TERM "$pid"; wait "$pid" || true
  rm -rf "$home"
  echo "$total"
}

bare=$(measure "bare page ready" "$bin/bench_bare_webengine")
app=$(measure "Mewlin renderer ready" "$bin/mewlin")
awk -v a="$app" -v b="$bare" 'BEGIN { printf "bare QtWebEngine page %.1f MB, application with one cat %.1f MB PSS, ratio %.3f\n", b / 1024, a / 1024, a / b }'
[ "${ONLY_APP:-}" ] && exit 0
one=$(measure "cats ready: 1" "$bin/bench_cats" 0)
five=$(measure "cats ready: 5" "$bin/bench_cats" 4)
awk -v o="$one" -v f="$five" 'BEGIN { printf "one cat %.1f MB, five cats %.1f MB PSS, ratio %.3f\n", o / 1024, f / 1024, f / o }'
