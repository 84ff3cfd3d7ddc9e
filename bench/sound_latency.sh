#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs bench_soundlatency (or $MEWLIN_SOUND_BENCH) on a private PulseAudio server with a null sink:
#   bench/sound_latency.sh [repeats]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MEWLIN_BUILD_DIR:-$root/build}"
work="$(mktemp -d)"
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
HOME="$work" XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work" pulseaudio -n --daemonize=no \
  --exit-idle-time=-1 --use-pid-file=no --log-level=error \
  --load="module-null-sink sink_name=mewlin_null" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/native" &
server=$!
for _ in $(seq 200); do [ -S "$work/native" ] && break; sleep 0.05; done
PULSE_SERVER="unix:$work/native" MEWLIN_RESOURCES="$root/resources/Web" "$build/bin/${MEWLIN_SOUND_BENCH:-bench_soundlatency}" "$@"
