#!/usr/bin/env bash
# Resident memory (PSS, /proc/<pid>/smaps_rollup summed over the process and all its descendants, the
# QtWebEngineProcess renderers included) of the application with one cat at rest, beside a bare
# QtWebEngine program showing one static page (bench_bare_webengine), under xvfb-run. Goal: at most 1.15
# times the bare program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${MEWLIN_BUILD_DIR:-$root/build}/bin"
settle="${SETTLE:-15}"

if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" --inside
fi

descendants() {
  local children
  children=$(ps -o pid= --ppid "$1" 2>/dev/null || true)
  for c in $children; do echo "$c"; descendants "$c"; done
}
pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }

measure() {
  local ready="$1"
  shift
  local home
  home="$(mktemp -d)"
  mkdir -m 700 "$home/runtime"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" QT_LOGGING_RULES="*.desktop=true" QTWEBENGINE_DISABLE_SANDBOX=1 \
    QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu" "$@" 2>"$home/log" &
  local pid=$!
  for _ in $(seq 1 120); do
    grep -q "$ready" "$home/log" && break
    sleep 0.5
  done
  grep -q "$ready" "$home/log" || { echo "never ready: $*" >&2; cat "$home/log" >&2; kill "$pid"; exit 1; }
  sleep "$settle"
  local total=0 p
  for p in "$pid" $(descendants "$pid"); do total=$((total + $(pss_kb "$p"))); done
  kill -TERM "$pid"; wait "$pid" || true
  rm -rf "$home"
  echo "$total"
}

bare=$(measure "bare page ready" "$bin/bench_bare_webengine")
app=$(measure "Mewlin renderer ready" "$bin/mewlin")
awk -v a="$app" -v b="$bare" 'BEGIN { printf "bare QtWebEngine page %.1f MB, application with one cat %.1f MB PSS, ratio %.3f\n", b / 1024, a / 1024, a / b }'
