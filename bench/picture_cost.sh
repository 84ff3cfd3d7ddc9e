#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where a picture of the cat costs: the application on Xvfb with openbox (scripts/gui-session), a fresh home,
# the cat shown, the pointer still and the idle routine on, as a new user gets it. Over $DURATION seconds
# (default 60) it takes the CPU time of every thread of the process tree and of the X server
# (/proc/<pid>/task/*/stat), the pictures the page showed (a copy of the Web folder whose flipbook and rest
# steps log each picture they post) and the X requests of the main thread (strace, writev calls), and
# prints them per thread kind and per picture. FIXED=1 (the default) turns the routine's own choices off and
# has the page play every idle gesture in turn, the same work for each page; FIXED=0 leaves the routine on.
# WARMUP= seconds between the ready page and the span (default 10; 75 leaves the first round of gestures,
# whose first plays measure each motion once, out). METRICS=1 also splits the renderer main thread's time
# by kind (script, style, layout, the rest) from the page's own counters, through the web engine's remote
# debugging port (bench/page_metrics.py).
#   bench/picture_cost.sh [WEB_FOLDER...]   each folder in turn (default resources/Web), $RUNS times
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" != "--inside" ]; then
  exec "$root/scripts/gui-session" "$0" --inside "$@"
fi
shift
. "$root/bench/lib.sh"
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=("$root/resources/Web")
build="${MEWLIN_BUILD_DIR:-$root/build}"
runs="${RUNS:-1}"
duration="${DURATION:-60}"
tick=$(getconf CLK_TCK)
xserver=$(pgrep -P "$PPID" Xvfb | head -n1 || true)

# "<process kind>/<thread name> <ticks>" for every thread of the tree and of the X server.
threads() {
  local p t kind
  for p in $(echo "$1"; descendants "$1") $xserver; do
    case "$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)" in
      *--type=renderer*) kind=renderer ;;
      *--type=gpu-process*) kind=gpu ;;
      *--type=utility*) kind=utility ;;
      *Xvfb*) kind=xserver ;;
      *QtWebEngineProcess*) kind=engine ;;
      *) kind=main ;;
    esac
    for t in /proc/"$p"/task/*; do
      [ -r "$t/stat" ] || continue
      echo "$kind/$(tr ' ' '_' <"$t/comm") $(sed 's/^.*) //' "$t/stat" | awk '{ print $12 + $13 }')"
    done
  done 2>/dev/null | awk '{ s[$1] += $2 } END { for (k in s) print k, s[k] }'
}

for r in $(seq "$runs"); do
  for web in "${folders[@]}"; do
    copy="$(mktemp -d)"
    cp -r "$web/." "$copy/"
    # One log line per picture the flipbook or a rest step posts.
    sed -i 's|^\(\s*\)names.forEach(function (name) { parts\[name\].style.transform = transform(name, p\[name\]); });|&\n\1console.error("orvo-picture");|' "$copy/cat.js"
    sed -i 's|^\(\s*\)if (!fresh.length) return false;|&\n\1console.error("orvo-picture");|' "$copy/cat.js"
    home="$(mktemp -d)"
    mkdir -m 700 "$home/runtime"
    if [ "${FIXED:-1}" = 1 ]; then
      # The same work for every page: the routine's own choices off (preferences as the program stores
      # them), the page plays each idle gesture in turn with 1.5 s between them.
      mkdir -p "$home/config/mewlin"
      echo '{"automaticCatVisits": {"bool": false}, "automatic": {"bool": false}, "idleSleepSeconds": {"int": 0}}' \
        >"$home/config/mewlin/preferences.json"
      sed -i 's|^</body>|<script>window.addEventListener("load", function () { var g = ["lookAround", "headTilt", "sniff", "tailWag", "stretch", "sit", "play", "groomPaw", "washFace", "scratchEar", "lickBack", "knead", "yawn", "grooming", "restBreak"], i = 0; (function next() { var s = window.orvoDesktop.idleAction(g[i++ % g.length]); setTimeout(next, (s \|\| 0.5) * 1000 + 1500); })(); });</script>\n&|' "$copy/pet.html"
    fi
    flags="--disable-gpu ${CHROMIUM_FLAGS:-}"
    [ "${METRICS:-0}" = 1 ] && flags="$flags --remote-debugging-port=${METRICS_PORT:-9355}"
    xdotool mousemove 960 100
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
      XDG_RUNTIME_DIR="$home/runtime" QT_LOGGING_RULES="*.desktop=true;*.platform.debug=true" \
      QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="$flags" MEWLIN_RESOURCES="$copy" \
      "$build/bin/mewlin" 2>"$home/log" &
    pid=$!
    for _ in $(seq 1 120); do grep -q "Mewlin renderer ready" "$home/log" && break; sleep 0.5; done
    sleep "${WARMUP:-10}"
    before="$(threads "$pid")"
    pictures_before=$(grep -c orvo-picture "$home/log" || true)
    timeout "$duration" strace -f -qq -e trace=writev,sendmsg -c -o "$home/strace" -p "$pid" 2>/dev/null &
    tracer=$!
    metrics=
    if [ "${METRICS:-0}" = 1 ]; then
      python3 "$root/bench/page_metrics.py" "${METRICS_PORT:-9355}" "$duration" >"$home/metrics" &
      metrics=$!
    fi
    sleep "$duration"
    [ -z "$metrics" ] || wait "$metrics" || true
    after="$(threads "$pid")"
    pictures=$(($(grep -c orvo-picture "$home/log" || true) - pictures_before))
    wait "$tracer" || true
    writes=$(awk '$NF == "writev" { print $4 }' "$home/strace" 2>/dev/null || echo nan)
    kill -TERM "$pid"
    wait "$pid" || true
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg)  page: $web  pictures in ${duration}s: $pictures  main-process writev (X requests and IPC): ${writes:-nan}"
    join -a2 -e 0 -o 0,1.2,2.2 <(sort <<<"$before") <(sort <<<"$after") |
      awk -v t="$tick" -v n="$pictures" -v d="$duration" '
        { ms = ($3 - $2) * 1000 / t; if (ms <= 0) next; total += ms; k = $1; sub("/.*", "", k); kind[k] += ms; line[$1] = ms }
        END {
          printf "  whole tree and X server: %.0f ms CPU (%.2f %% of a core), %.2f ms per picture\n", total, total / d / 10, n ? total / n : 0
          for (k in kind) printf "  %-10s %8.0f ms  %6.2f ms/picture\n", k, kind[k], n ? kind[k] / n : 0
          for (l in line) if (line[l] >= 0.02 * total) printf "    %-40s %8.0f ms\n", l, line[l]
        }' | sort -t' ' -k1,1 -s
    if [ -s "$home/metrics" ]; then
      awk -v n="$(( pictures > 0 ? pictures : 1 ))" '
        { v[$1] = $2 }
        END {
          printf "  renderer main thread (page counters, wall ms per picture): task %.2f = script %.2f + style %.2f + layout %.2f + other %.2f; thread CPU %.2f; style recalcs %d, layouts %d\n",
            v["TaskDuration"] / n, v["ScriptDuration"] / n, v["RecalcStyleDuration"] / n, v["LayoutDuration"] / n,
            v["TaskOtherDuration"] / n, v["ThreadTime"] / n, v["RecalcStyleCount"], v["LayoutCount"]
        }' "$home/metrics"
    fi
    rm -rf "$home" "$copy"
  done
done
