#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The control window in the running desktop (bench_center), on Xvfb with openbox (scripts/gui-session), a
# fresh home, the scene graph on the software renderer: openings to mapped and drawn (root window probe)
# and to the studio page ready, open/close cycles with the process tree's PSS, tab clicks (real X clicks)
# to the new page drawn, a live resize; the load average before and after, since other work shares the
# machine.
#   bench/center_perf.sh [BUILD_DIR]     CYCLES (default 20), SWITCHES (default 50)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" != "--inside" ]; then
  exec "$root/scripts/gui-session" "$0" --inside "$@"
fi
shift
build="${1:-${MEWLIN_BUILD_DIR:-$root/build}}"
home="$(mktemp -d)"
mkdir -m 700 "$home/runtime"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
  XDG_RUNTIME_DIR="$home/runtime" QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu" \
  QT_QUICK_BACKEND=software \
  "$build/bin/bench_center" "$build/bin/screen_probe" --cycles "${CYCLES:-20}" --switches "${SWITCHES:-50}" \
  2>"$home/log"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$home"
