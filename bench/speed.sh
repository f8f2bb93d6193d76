#!/usr/bin/env bash
# Whole-process speed of tqxadmin beside its bare counterparts, in one run.
#
#   bench/speed.sh [BUILD_DIR]     (default: build)
#
# Environment: RUNS (runs of each short command, default 20), LONG_RUNS
# (runs of each listing, default 3), DEVICES (devices of the large
# installation, default 100000), LIST_DEVICES (devices of the installation
# that `list` is timed on, default 20000), ROWS (the rows to run, any of
# version enable devlist list csv; default all of them).
#
# Rows, each a median beside its counterpart, the two run in turn:
#   version  tqxadmin -V                 / true
#   enable   tqxadmin enable tty3        / bare_request: the recorded request
#            bytes sent by a client of the C library and expat alone, the
#            response parsed to its end tag
#   devlist  tqxadmin device -l          / bare_fetch + bare_expat of the
#            same response (DEVICES devices)
#   list     tqxadmin list               / tqxadmin device -l (LIST_DEVICES)
#   csv      tqxadmin device -l -F csv   / bare_fetch + bare_expat (DEVICES)
# Each row prints both medians, the ratio, its target and the peak memory
# (the largest resident set of tqxadmin's runs). The listings also show the
# response size, the bound of their peak memory. Targets are reported, never
# enforced: the exit status is 0 whenever every command ran.
#
# The server is tqxsim on a free loopback port; every figure includes its
# part of the exchange, on both sides alike. Everything the script starts it
# stops, and the temporary directory goes on every way out.

set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
runs=${RUNS:-20}
long_runs=${LONG_RUNS:-3}
devices=${DEVICES:-100000}
list_devices=${LIST_DEVICES:-20000}
rows=${ROWS:-version enable devlist list csv}

tqxadmin=$build/tqxadmin
tqxsim=$build/tqxsim
gen=$build/bench/gen_devices
bench_run=$build/bench/bench_run
bare_request=$build/bench/bare_request
bare_fetch=$build/bench/bare_fetch
bare_expat=$build/bench/bare_expat
for prog in "$tqxadmin" "$tqxsim" "$gen" "$bench_run" "$bare_request" "$bare_fetch" "$bare_expat"; do
  [[ -x $prog ]] || {
    echo "missing $prog: build targets tqxadmin tqxsim gen_devices bench_run bare_request bare_fetch bare_expat" >&2
    exit 2
  }
done
truecmd=$(command -v true)
[[ $truecmd == /* ]] || truecmd=/bin/true

root=$(mktemp -d "${TMPDIR:-/tmp}/tqx-speed-XXXXXX")
server_pid=
# stop_pid PID: SIGTERM, a short wait, SIGKILL.
stop_pid() {
  local pid=$1
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop_pid "$server_pid"
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The controlled environment of every program run: nothing of the caller's.
# The runner starts under it, so that the timed processes inherit it without
# a program in between.
mkdir -p "$root/home" "$root/zemhome" "$root/temp"
run_env=(env -i PATH=/usr/bin:/bin TZ=UTC HOME="$root/home" ZEMHOME="$root/zemhome"
         ZEMTEMP="$root/temp")

# start_server DIR: serves the installation DIR on a free loopback port,
# recording the exchanges in DIR.rec; sets port.
start_server() {
  stop_server
  "${run_env[@]}" TELQOR="$1" "$tqxsim" --home "$1" --port 0 --query-port -1 --record "$1.rec" \
    >"$root/server.out" 2>"$root/server.err" &
  server_pid=$!
  port=
  for _ in $(seq 1 600); do
    if [[ -s $root/server.out ]]; then
      port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$root/server.out")
      break
    fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n $port ]] || { echo "tqxsim did not start:" >&2; cat "$root/server.err" >&2; exit 1; }
  admin=("$tqxadmin" -H "127.0.0.1:$port")
}

stop_server() {
  stop_pid "$server_pid"
  server_pid=
}

# installation DIR [DEVICES]: a sample installation, grown by DEVICES devices.
installation() {
  "${run_env[@]}" "$tqxsim" --init "$1" >/dev/null
  if [[ -n ${2:-} ]]; then
    echo "(growing an installation by $2 devices)"
    "${run_env[@]}" "$gen" "$1" "$2"
  fi
}

# recorded DIR CMDTYPE: the last request of that command type the server of
# DIR recorded.
recorded() {
  local req
  req=$(grep -l "<cmdtype>$2</cmdtype>" "$1.rec"/*.req 2>/dev/null | tail -n 1)
  [[ -n $req ]] || { echo "no $2 request was recorded" >&2; exit 1; }
  echo "$req"
}

# once NAME CMD...: one timed run of CMD; appends its wall time (µs) to
# $root/NAME.times and its peak RSS (KiB) to $root/NAME.rss.
once() {
  local name=$1 out
  shift
  if ! out=$("${run_env[@]}" TELQOR="$telqor" "$bench_run" "$root/$name.out" "$@"); then
    echo "$name failed:" >&2
    cat "$root/$name.out.err" >&2
    exit 1
  fi
  echo "${out% *}" >>"$root/$name.times"
  echo "${out#* }" >>"$root/$name.rss"
}

# median NAME: the median wall time in seconds; peak NAME: the largest RSS.
median() { sort -n "$root/$1.times" | awk '{ v[NR] = $1 } END { printf "%.6f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1e6 }'; }
peak() { sort -n "$root/$1.rss" | tail -n 1; }

printf '%-28s %11s %11s %7s %7s %11s\n' "work" "tqxadmin" "bare" "ratio" "target" "peak RSS"
# report LABEL NAME FLOOR_SECONDS TARGET: one line of the table.
report() {
  awk -v label="$1" -v t="$(median "$2")" -v f="$3" -v target="$4" -v rss="$(peak "$2")" 'BEGIN {
    r = f > 0 ? t / f : 0
    printf "%-28s %9.2f ms %8.2f ms %6.2fx %6.1fx %8d KiB  %s\n", label, t * 1000, f * 1000, r, target, rss,
           r <= target ? "met" : "MISSED"
  }'
}

has_row() { [[ " $rows " == *" $1 "* ]]; }

# The small sample installation: the short commands.
if has_row version || has_row enable; then
  telqor=$root/small
  installation "$telqor"
  start_server "$telqor"
  if has_row version; then
    for ((i = 0; i < runs; i++)); do
      once version "${admin[@]}" -V
      once true "$truecmd"
    done
    report "tqxadmin -V / true" version "$(median true)" 1.5
  fi
  if has_row enable; then
    # Enabling an enabled device changes nothing, so every run does the same.
    once enable-warm "${admin[@]}" enable tty3
    req=$(recorded "$telqor" adm-devena)
    for ((i = 0; i < runs; i++)); do
      once enable "${admin[@]}" enable tty3
      once bare-request "$bare_request" "$req" "$port"
    done
    report "enable tty3 / bare request" enable "$(median bare-request)" 1.3
  fi
fi

# The large installation: LONG_RUNS runs of each listing, in turn with a
# bare fetch and a bare parse of the same response.
if has_row devlist || has_row csv; then
  telqor=$root/large
  installation "$telqor" "$devices"
  start_server "$telqor"
  once devlist-warm "${admin[@]}" device -l
  req=$(recorded "$telqor" adm-devlist)
  for ((i = 0; i < long_runs; i++)); do
    has_row devlist && once devlist "${admin[@]}" device -l
    has_row csv && once csv "${admin[@]}" device -l -F csv
    once bare-fetch "$bare_fetch" "$req" "$port" "$root/devlist.rsp"
    once bare-expat "$bare_expat" "$root/devlist.rsp"
  done
  floor=$(awk -v a="$(median bare-fetch)" -v b="$(median bare-expat)" 'BEGIN { printf "%.6f", a + b }')
  echo "-- $devices devices: response $(($(wc -c <"$root/devlist.rsp") / 1024)) KiB;" \
       "bare fetch $(median bare-fetch) s + bare expat $(median bare-expat) s"
  has_row devlist && report "device -l / fetch+parse" devlist "$floor" 2.0
  has_row csv && report "device -l -F csv / f+p" csv "$floor" 2.0
fi

if has_row list; then
  telqor=$root/medium
  installation "$telqor" "$list_devices"
  start_server "$telqor"
  once list-warm "${admin[@]}" list
  for ((i = 0; i < long_runs; i++)); do
    once list "${admin[@]}" list
    once list-devlist "${admin[@]}" device -l
  done
  echo "-- $list_devices devices: device -l peak $(peak list-devlist) KiB"
  report "list / device -l" list "$(median list-devlist)" 1.2
fi
