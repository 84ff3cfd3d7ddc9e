#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Build times from a fresh clone, without ccache: `scripts/run` to "Mewlin renderer ready" (on a virtual X
# server), the rest of the clean build, then the rebuilds after touching one area's .cpp and the hub
# header; then the whole test command (.ci/run) from another fresh clone pinned to two cores
# (taskset -c 0,1) and on all cores. Wall, user and sys seconds, build steps, tests and the load average
# go to $WORK/result.txt.
#   bench/build_times.sh [COMMIT]     (WORK=/tmp/mewlin-build-times by default; CI_RUNS="2 all" by
#                                      default, CI_RUNS= leaves the test command out)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
commit="${1:-HEAD}"
work="${WORK:-/tmp/mewlin-build-times}"
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
# scripts/build puts ccache in front of the compilers where it is installed; keep it out of the figures.
export CCACHE_DISABLE=1
rm -rf "$work" && mkdir -p "$work"
git clone -q "$root" "$work/src" && git -C "$work/src" checkout -q "$(git -C "$root" rev-parse "$commit")" || exit 1
export MEWLIN_BUILD_DIR="$work/src/build" WORK="$work"
out="$work/result.txt"
load() { cut -d' ' -f1-3 /proc/loadavg; }
export -f load
TIMEFORMAT='%R %U %S'
echo "commit $(git -C "$work/src" rev-parse --short HEAD)" >"$out"

cat >"$work/run.sh" <<'IN'
#!/usr/bin/env bash
set -uo pipefail
TIMEFORMAT='%R %U %S'
out="$WORK/result.txt"
echo "load at start $(load)" >>"$out"
t0=$(date +%s.%N)
"$WORK/src/scripts/install-deps"
{ time "$WORK/src/scripts/build" --target mewlin >"$WORK/run-build.log" 2>&1; } 2>"$WORK/run-build.time"
t1=$(date +%s.%N)
echo "scripts/run build (wall user sys) $(cat "$WORK/run-build.time"), $(grep -c '^\[' "$WORK/run-build.log") steps, load after $(load)" >>"$out"
home=$(mktemp -d)
XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache QT_LOGGING_RULES="*.info=true" \
  "$WORK/src/build/bin/mewlin" >"$WORK/app.log" 2>&1 &
pid=$!
for _ in $(seq 1800); do grep -q "renderer ready" "$WORK/app.log" && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done
t2=$(date +%s.%N)
grep -q "renderer ready" "$WORK/app.log" && ready=ready || ready="NOT ready"
kill $pid 2>/dev/null; wait $pid 2>/dev/null
echo "scripts/run: built after $(echo "$t1 - $t0" | bc) s, renderer $ready $(echo "$t2 - $t1" | bc) s later" >>"$out"
IN
chmod +x "$work/run.sh"
"$work/src/scripts/install-deps" >/dev/null  # the virtual X server comes with the packages
"$root/scripts/gui-session" "$work/run.sh"

cd "$work/src"
l=$(load)
{ time scripts/build >"$work/rest.log" 2>&1; } 2>"$work/rest.time"
echo "rest of the clean build (wall user sys) $(cat "$work/rest.time"), $(grep -c '^\[' "$work/rest.log") steps, load $l -> $(load)" >>"$out"
for f in src/app/loop/DesktopLoop.cpp src/app/hub/MewlinController.h; do
  sleep 1 && touch "$f"
  l=$(load)
  { time cmake --build build --parallel "$(nproc)" >"$work/touch.log" 2>&1; } 2>"$work/touch.time"
  echo "touch $f (wall user sys) $(cat "$work/touch.time"), $(grep -c '^\[' "$work/touch.log") steps, load $l -> $(load)" >>"$out"
done

# The test command as CI runs it, packages present: two cores, then all of them.
for cores in ${CI_RUNS-2 all}; do
  ci="$work/ci-$cores"
  rm -rf "$ci" && git clone -q "$root" "$ci" && git -C "$ci" checkout -q "$(git -C "$root" rev-parse "$commit")" || exit 1
  pin=()
  [ "$cores" = all ] || pin=(taskset -c "0-$((cores - 1))")
  l=$(load)
  { time MEWLIN_BUILD_DIR="$ci/build" "${pin[@]}" "$ci/.ci/run" >"$ci.log" 2>&1; } 2>"$ci.time"
  status=$?
  echo ".ci/run on $cores cores (wall user sys) $(tail -n1 "$ci.time"), exit $status, $(grep -c '^\[' "$ci.log") build steps," \
    "$(grep 'tests passed' "$ci.log" | tr '\n' ' ')load $l -> $(load)" >>"$out"
done
cat "$out"
