# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts; sourced, not run.

# The process ids below $1, recursively.
descendants() {
  local children
  children=$(ps -o pid= --ppid "$1" 2>/dev/null || true)
  for c in $children; do echo "$c"; descendants "$c"; done
}

# Starts "${@:2}" with a private home and waits until its log holds $1.
# Sets `pid` and `home`; answers 1 (after stopping it) when it never gets there.
start_until_ready() {
  local ready="$1"
  shift
  home="$(mktemp -d)"
  mkdir -m 700 "$home/runtime"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" QT_LOGGING_RULES="*.desktop=true" QTWEBENGINE_DISABLE_SANDBOX=1 \
    QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu" "$@" 2>"$home/log" &
  pid=$!
  for _ in $(seq 1 120); do
    grep -q "$ready" "$home/log" && return 0
    sleep 0.5
  done
  echo "never ready: $*" >&2
  cat "$home/log" >&2
  kill "$pid"
  return 1
}
