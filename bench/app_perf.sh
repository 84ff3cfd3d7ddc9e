#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The running application as a user meets it, on Xvfb with openbox (scripts/gui-session), a fresh home per
# run: launch to "Mewlin renderer ready" (the log's wall-clock time, Qt's message pattern) and to the first
# drawn cat, right click to the context menu mapped and drawn (first and second open), CPU of the whole
# process tree (the QtWebEngineProcess children included, /proc/<pid>/stat) at rest over $DURATION seconds
# with the cat shown and with the cat hidden (an xclock made full screen covers its display), and the tree's
# PSS (/proc/<pid>/smaps_rollup). What is drawn is read from the root window's pixels by screen_probe (the
# image `import -window root` takes, polled every few milliseconds).
#   bench/app_perf.sh [BUILD_DIR...]     each build in turn, $RUNS times (default 5), then the medians
#   ROUTINE=off                          a still cat: automatic visits (and with them the idle gestures),
#                                        automatic walks and idle naps off
#   CATS=5                               five cats: the main cat and four companions from a stored cat list
#                                        (bench/five-cats.json, as the program stores its cat profiles)
#   CACHE=<folder>                       the flipbook cache carried from run to run through this folder
#                                        (a start that finds the gestures drawn); a fresh one by default
#   MENUS=off                            no menus opened before the shown window, so the idle routine plays
#                                        its gestures in it as for a user who left the cat alone
#   PEERS=oneko                          side by side: each run also measures the classic X11 cat (Debian
#                                        package oneko, installed when missing) the same way, in turn
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" != "--inside" ]; then
  exec "$root/scripts/gui-session" "$0" --inside "$@"
fi
shift
. "$root/bench/lib.sh"
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("${MEWLIN_BUILD_DIR:-$root/build}")
runs="${RUNS:-5}"
duration="${DURATION:-60}"
probe="${PROBE:-$root/build/bin/screen_probe}"
tick=$(getconf CLK_TCK)
out="$(mktemp -d)"
# The X server gui-session started for this run.
xserver=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "Xvfb" { print $1 }')

cpu() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $12 + $13 }' || echo 0; }
tree() { echo "$1"; descendants "$1"; }
tree_cpu() { local s=0 p; for p in $(tree "$1"); do s=$((s + $(cpu "$p"))); done; echo $s; }
tree_pss() {
  local s=0 p
  for p in $(tree "$1"); do s=$((s + $(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0))); done
  echo $s
}
# CPU of the tree over $duration seconds in % of one core (children that come and go are missed).
rest_cpu() {
  local before after
  before=$(tree_cpu "$1")
  sleep "$duration"
  after=$(tree_cpu "$1")
  awk -v d=$((after - before)) -v t="$tick" -v s="$duration" 'BEGIN { printf "%.3f", 100 * d / t / s }'
}
# Right click at $1,$2; prints "mapped drawn" in ms.
menu_open() {
  local line
  # A warp is no device motion: the resting desktop sees it at its next tick. The step after it is one,
  # as a mouse gives.
  xdotool mousemove "$1" "$2"
  xdotool mousemove_relative 1 0
  sleep 1
  # The start is taken before xdotool runs: its own start-up counts against the menu.
  line=$({ sleep 0.3; date +%s%N; xdotool click 3; } | "$probe" menu - 10 2>/dev/null || true)
  set -- $line
  if [ "${1:-}" = timeout ] || [ $# -lt 2 ]; then echo "nan nan"; else echo "$1 $2"; fi
}

one_run() {
  local bin="$1" label="$2" start line cx cy
  xdotool mousemove 40 40
  home="$(mktemp -d)"
  mkdir -m 700 "$home/runtime"
  # ROUTINE=off: nothing animates the page at rest; CATS=5: the stored cat list (preferences as the program
  # stores them).
  local prefs=()
  if [ "${ROUTINE:-on}" = off ]; then
    prefs+=('"automaticCatVisits": {"bool": false}' '"automatic": {"bool": false}' '"idleSleepSeconds": {"int": 0}')
  fi
  if [ "${CATS:-1}" = 5 ]; then
    prefs+=("\"deskCatProfiles\": {\"data\": \"$(base64 -w0 "$root/bench/five-cats.json")\"}")
  fi
  if [ ${#prefs[@]} -gt 0 ]; then
    mkdir -p "$home/config/mewlin"
    (IFS=,; echo "{${prefs[*]}}") >"$home/config/mewlin/preferences.json"
  fi
  if [ -n "${CACHE:-}" ]; then
    mkdir -p "$CACHE/flipbook" "$home/cache/mewlin"
    cp -r "$CACHE/flipbook" "$home/cache/mewlin/"
  fi
  start=$(date +%s%N)
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" QT_LOGGING_RULES="*.desktop=true" QTWEBENGINE_DISABLE_SANDBOX=1 \
    QT_MESSAGE_PATTERN="%{time yyyy-MM-ddThh:mm:ss.zzz} %{message}" \
    QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu" "$bin/mewlin" 2>"$home/log" &
  pid=$!
  line=$("$probe" cat "$start" 30 || true)
  set -- $line
  if [ "${1:-}" = timeout ] || [ $# -lt 5 ]; then
    echo "$label: no cat drawn" >&2
    cat "$home/log" >&2
    kill "$pid" || true
    wait "$pid" || true
    return
  fi
  local launch=$1 cx=$(($2 + $4 / 2)) cy=$(($3 + $5 / 2))
  sleep 5
  local ready at
  at=$(awk '/Mewlin renderer ready/ { print $1; exit }' "$home/log")
  if [ -n "$at" ]; then ready=$((($(date -d "$at" +%s%N) - start) / 1000000)); else ready=nan; fi
  local first="nan nan" second="nan nan"
  if [ "${MENUS:-on}" != off ]; then
    first=$(menu_open "$cx" "$cy")
    xdotool key Escape
    sleep 2
    second=$(menu_open "$cx" "$cy")
    xdotool key Escape
  fi
  # The pointer away from the cat, still.
  xdotool mousemove 960 100
  sleep 10
  local shown pss hidden g0 f0
  g0=$(grep -c "started daily activity" "$home/log" || true)
  f0=$(grep -c "Flipbook plays" "$home/log" || true)
  local x0 x1
  x0=$(cpu "$xserver")
  shown=$(rest_cpu "$pid")
  x1=$(cpu "$xserver")
  local g1 f1
  g1=$(grep -c "started daily activity" "$home/log" || true)
  f1=$(grep -c "Flipbook plays" "$home/log" || true)
  echo "$label: gestures in the shown window $((g1 - g0)), from the flipbook $((f1 - f0))"
  pss=$(tree_pss "$pid")
  xclock -geometry 200x200+800+300 &
  local clock=$!
  for _ in $(seq 50); do wmctrl -l | grep -q xclock && break; sleep 0.1; done
  wmctrl -r xclock -b add,fullscreen
  sleep 5
  hidden=$(rest_cpu "$pid")
  kill "$clock"
  wait "$clock" 2>/dev/null || true
  kill -TERM "$pid"
  wait "$pid" || true
  [ -z "${CACHE:-}" ] || cp -r "$home/cache/mewlin/flipbook" "$CACHE/" 2>/dev/null || true
  rm -rf "$home"
  local xshown
  xshown=$(awk -v d=$((x1 - x0)) -v t="$tick" -v s="$duration" 'BEGIN { printf "%.3f", 100 * d / t / s }')
  echo "$label $ready $launch $first $second $shown $hidden $((pss / 1024)) $xshown" | tee -a "$out/figures"
}

# The classic X11 cat, measured as the application is: shown with the pointer still, then under the same
# full-screen window (it keeps running there).
peer_run() {
  local p shown hidden pss clock
  xdotool mousemove 960 100
  /usr/games/oneko &
  p=$!
  sleep 5
  shown=$(rest_cpu "$p")
  pss=$(tree_pss "$p")
  xclock -geometry 200x200+800+300 &
  clock=$!
  for _ in $(seq 50); do wmctrl -l | grep -q xclock && break; sleep 0.1; done
  wmctrl -r xclock -b add,fullscreen
  sleep 5
  hidden=$(rest_cpu "$p")
  kill "$clock" "$p"
  wait "$clock" "$p" 2>/dev/null || true
  echo "oneko nan nan nan nan nan nan $shown $hidden $((pss / 1024)) nan" | tee -a "$out/figures"
}
if [ "${PEERS:-}" = oneko ] && [ ! -x /usr/games/oneko ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends oneko >/dev/null
fi

echo "load: $(uptime)"
echo "cats: ${CATS:-1}, routine: ${ROUTINE:-on}"
echo "build ready_ms launch_ms first_mapped_ms first_drawn_ms second_mapped_ms second_drawn_ms cpu_shown_% cpu_hidden_% pss_MB xserver_shown_%"
for r in $(seq "$runs"); do
  for b in "${builds[@]}"; do
    one_run "$b/bin" "$(basename "$b")"
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
  done
  [ "${PEERS:-}" != oneko ] || peer_run
done
echo "load: $(uptime)"
echo "medians of $runs runs:"
labels=()
for b in "${builds[@]}"; do labels+=("$(basename "$b")"); done
[ "${PEERS:-}" != oneko ] || labels+=(oneko)
for l in "${labels[@]}"; do
  awk -v l="$l" '
    $1 == l { n++; for (i = 2; i <= NF; i++) v[i, n] = $i; f = NF }
    function median(i,   a, j, k, t, m) {
      m = 0
      for (j = 1; j <= n; j++) if (v[i, j] != "nan") a[++m] = v[i, j] + 0
      for (j = 1; j <= m; j++) for (k = j + 1; k <= m; k++) if (a[k] < a[j]) { t = a[j]; a[j] = a[k]; a[k] = t }
      if (m == 0) return "nan"
      return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
    }
    END {
      printf "%s: launch to renderer ready %s ms, to drawn cat %s ms; ", l, median(2), median(3)
      printf "menu first open mapped %s ms, drawn %s ms; second open mapped %s ms, drawn %s ms; ", median(4), median(5), median(6), median(7)
      printf "tree CPU at rest shown %s %%, hidden %s %% of one core; PSS %s MB\n", median(8), median(9), median(10)
      printf "%s: X server while shown %s %% of one core\n", l, median(11)
    }' "$out/figures"
done
rm -rf "$out"
