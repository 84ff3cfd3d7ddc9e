#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions of one desktop tick (pollDesktop) at rest, counted by callgrind: the main cat alone, and
# with five companions; then the main cat alone with a focus session running. The difference of a 400-tick and a 200-tick run, divided by 200, leaves out
# start-up and the settling ticks.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${MEWLIN_BUILD_DIR:-$root/build}/bin"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
count() {
  valgrind --tool=callgrind --toggle-collect='DesktopLoop::pollDesktop()' \
    --callgrind-out-file="$out/cg" "$bin/bench_poll" "$@" >/dev/null 2>&1
  callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
for companions in 0 5; do
  short=$(count "$companions" 200)
  long=$(count "$companions" 400)
  echo "cats $((companions + 1)): $(( (long - short) / 200 )) instructions per tick"
done
short=$(count 0 200 focus)
long=$(count 0 400 focus)
echo "cats 1, focus running: $(( (long - short) / 200 )) instructions per tick"
