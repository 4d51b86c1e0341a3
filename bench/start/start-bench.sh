#!/usr/bin/env bash
# start-bench.sh [PAIRS]: the program's start to its sign-in window shown, against a minimal Qt Widgets
# dialog, the two in turn, under Xvfb, for the demo company on the cluster of scripts/test-env:
#   ./scripts/test-env bench/start/start-bench.sh 20
#   taskset -c 0,1 ./scripts/test-env bench/start/start-bench.sh 20
# Build with -DVELQUEN_BENCH=ON first. VELQUEN_PROGRAM names another build of the program to time.
# Prints each run (milliseconds, shared objects mapped, Qt WebEngine ones among them), then the
# minimum, median and maximum of each and of the ratio pair by pair.
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib.sh"
pairs=${1:-20}
probe=$BUILD/bench/start/bench_start_probe
dialog=$BUILD/bench/start/bench_start_dialog
program=${VELQUEN_PROGRAM:-$BUILD/src/app/velquen}

work=$(mktemp -d /tmp/velquen-start.XXXXXX)
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
demo_setup "$work/home" "$PGHOST" "$PGPORT"
# Signed in before as the demo company, which has a user: the program goes straight to its sign-in window.
psql -X -q -d E_COMP_DEMO -c "insert into 로그인 (아이디, 사용자명) values ('bench', '시험') on conflict do nothing"
printf '[서버]\n회사아이디=demo\n인증번호=1234\n' | iconv -f UTF-8 -t CP949 >"$work/home/Setting.ini"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb VELQUEN_HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

run() { "$probe" "$@" || echo "failed"; }
run "Brenmoor 로그인" "$program" >/dev/null # warm-up
run start-dialog "$dialog" >/dev/null
: >"$work/runs"
for i in $(seq "$pairs"); do
  a=$(run "Brenmoor 로그인" "$program")
  b=$(run start-dialog "$dialog")
  echo "$i program $a dialog $b" | tee -a "$work/runs"
done
awk '
  function stats(name, v, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    printf "%-22s min %8.1f  median %8.1f  max %8.1f\n", name, v[1], (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2), v[n]
  }
  $3 != "failed" && $7 != "failed" { n++; a[n] = $3; b[n] = $7; r[n] = $3 / $7; libs = $4; web = $5 }
  END {
    if (!n) { print "no run reached both windows"; exit 1 }
    stats("program (ms)", a, n); stats("dialog (ms)", b, n); stats("program / dialog", r, n)
    printf "shared objects mapped at the sign-in window: %d, Qt WebEngine among them: %d\n", libs, web
  }' "$work/runs"
