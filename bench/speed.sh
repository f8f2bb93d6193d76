#!/usr/bin/env bash
# Whole-process speed of tqxadmin beside its bare counterparts, in one run.
#
#   bench/speed.sh [BUILD_DIR]     (default: build)
#
# Environment: RUNS (runs of each short command, default 20), LONG_RUNS
# (runs of each listing, default 3), DEVICES (devices of the large
# installation, default 100000), LIST_DEVICES (devices of the installation
# that `list` is timed on, default 20000), ROWS (the rows to run, any of
# version enable devlist list csv; default all of them), SERVER (replay: a
# server answering with the responses tqxsim gave to the same requests, so
# that the client is timed without the simulated server's cost, the default;
# sim: tqxsim itself), BASELINE (another tqxadmin, say an older build, timed
# in turn with the same commands; its figures get a column of their own).
#
# Rows, each a median beside its counterpart, the commands run in turn:
#   version  tqxadmin -V                 / true
#   enable   tqxadmin enable tty3        / bare_request: the recorded request
#            bytes sent by a client of the C library and expat alone, the
#            response parsed to its end tag
#   devlist  tqxadmin device -l          / bare_fetch + bare_expat of the
#            same response (DEVICES devices)
#   list     tqxadmin list               / tqxadmin device -l (LIST_DEVICES)
#   csv      tqxadmin device -l -F csv   / bare_fetch + bare_expat (DEVICES)
# Each row prints both medians (wall time; the CPU time of the processes in
# brackets), the ratio, its target and the peak memory (the largest resident
# set of tqxadmin's runs). The listings also show the response size, the
# bound of their peak memory. Targets are reported, never enforced: the exit
# status is 0 whenever every command ran.
#
# Everything the script starts it stops, and the temporary directory goes on
# every way out.

set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
runs=${RUNS:-20}
long_runs=${LONG_RUNS:-3}
devices=${DEVICES:-100000}
list_devices=${LIST_DEVICES:-20000}
rows=${ROWS:-version enable devlist list csv}
server=${SERVER:-replay}
baseline=${BASELINE:-}
[[ $server == replay || $server == sim ]] || { echo "SERVER must be replay or sim" >&2; exit 2; }
if [[ -n $baseline ]]; then
  baseline=$(cd "$(dirname "$baseline")" && pwd)/$(basename "$baseline")
  [[ -x $baseline ]] || { echo "BASELINE $baseline is no program" >&2; exit 2; }
fi

tqxadmin=$build/tqxadmin
tqxsim=$build/tqxsim
gen=$build/bench/gen_devices
bench_run=$build/bench/bench_run
replay=$build/bench/replay_server
bare_request=$build/bench/bare_request
bare_fetch=$build/bench/bare_fetch
bare_expat=$build/bench/bare_expat
for prog in "$tqxadmin" "$tqxsim" "$gen" "$bench_run" "$replay" "$bare_request" "$bare_fetch" "$bare_expat"; do
  [[ -x $prog ]] || {
    echo "missing $prog: build the targets tqxadmin tqxsim gen_devices bench_run replay_server" \
         "bare_request bare_fetch bare_expat" >&2
    exit 2
  }
done
truecmd=$(command -v true)
[[ $truecmd == /* ]] || truecmd=/bin/true

root=$(mktemp -d "${TMPDIR:-/tmp}/tqx-speed-XXXXXX")
source "$repo/bench/bench_lib.sh"

# The controlled environment of every program run: nothing of the caller's.
# The runner starts under it, so that the timed processes inherit it without
# a program in between.
mkdir -p "$root/home" "$root/zemhome" "$root/temp"
run_env=(env -i PATH=/usr/bin:/bin TZ=UTC HOME="$root/home" ZEMHOME="$root/zemhome"
         ZEMTEMP="$root/temp")



# serve DIR CMD...: serves the installation DIR with tqxsim, recording the
# exchanges in DIR.rec, and runs each CMD (a command line of tqxadmin, in one
# word) once; then, with SERVER=replay, serves the recorded responses
# instead. Sets telqor and port.
serve() {
  telqor=$1
  shift
  start_server "${run_env[@]}" TELQOR="$telqor" "$tqxsim" --home "$telqor" --port 0 --query-port -1 \
    --record "$telqor.rec"
  local cmd
  for cmd in "$@"; do
    # shellcheck disable=SC2086  # the command line is split into its words
    if ! "${run_env[@]}" TELQOR="$telqor" "$tqxadmin" -H "127.0.0.1:$port" $cmd >"$root/warm.out" 2>"$root/warm.err"; then
      echo "tqxadmin $cmd failed:" >&2
      cat "$root/warm.err" >&2
      exit 1
    fi
  done
  if [[ $server == replay ]]; then
    start_server "$replay" "$telqor.rec"
  fi
}

# installation DIR [DEVICES]: a sample installation, grown by DEVICES devices.
installation() {
  "${run_env[@]}" "$tqxsim" --init "$1" >/dev/null
  if [[ -n ${2:-} ]]; then
    echo "(an installation grown by $2 devices)"
    "${run_env[@]}" "$gen" "$1" "$2" >/dev/null
  fi
}

# recorded CMDTYPE: the last request of that command type recorded for the
# installation being served.
recorded() {
  local req
  req=$(grep -l "<cmdtype>$1</cmdtype>" "$telqor.rec"/*.req 2>/dev/null | tail -n 1)
  [[ -n $req ]] || { echo "no $1 request was recorded" >&2; exit 1; }
  echo "$req"
}

# once NAME CMD...: one timed run of CMD; appends its wall time (µs), peak
# RSS (KiB) and CPU time (µs) to $root/NAME.
once() {
  local name=$1 out
  shift
  if ! out=$("${run_env[@]}" TELQOR="$telqor" "$bench_run" "$root/$name.out" "$@"); then
    echo "$name failed:" >&2
    cat "$root/$name.out.err" >&2
    exit 1
  fi
  echo "$out" >>"$root/$name"
}

# admin NAME ARGS...: one timed run of tqxadmin with ARGS against the server,
# and one of the baseline when there is one.
admin() {
  local name=$1
  shift
  once "$name" "$tqxadmin" -H "127.0.0.1:$port" "$@"
  [[ -z $baseline ]] || once "$name.base" "$baseline" -H "127.0.0.1:$port" "$@"
}

# median NAME [COLUMN]: the median of a column in seconds (1 wall, 3 CPU);
# peak NAME: the largest RSS in KiB.
median() {
  awk -v c="${2:-1}" '{ print $c }' "$root/$1" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.6f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1e6 }'
}
peak() { awk '{ print $2 }' "$root/$1" | sort -n | tail -n 1; }

# row LABEL NAME FLOOR_WALL FLOOR_CPU TARGET: one line of the table, and one
# for the baseline.
row() {
  local label=$1 name=$2 fw=$3 fc=$4 target=$5 n
  for n in "$name" ${baseline:+"$name.base"}; do
    [[ $n == *.base ]] && label="  (baseline)"
    awk -v label="$label" -v w="$(median "$n")" -v c="$(median "$n" 3)" -v fw="$fw" -v fc="$fc" \
        -v target="$target" -v rss="$(peak "$n")" 'BEGIN {
      r = fw > 0 ? w / fw : 0
      printf "%-26s %9.2f (%8.2f) %9.2f (%8.2f) %6.2fx %5.1fx %9d  %s\n", label, w * 1000, c * 1000,
             fw * 1000, fc * 1000, r, target, rss, r <= target ? "met" : "MISSED"
    }'
  done
}

echo "tqxadmin: $tqxadmin${baseline:+, baseline: $baseline}; server: $server; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
header() {
  printf '%-26s %20s %20s %7s %6s %9s\n' "work" "tqxadmin ms (CPU)" "counterpart ms (CPU)" "ratio" "target" "peak KiB"
}
header

has_row() { [[ " $rows " == *" $1 "* ]]; }

# The short commands, on the sample installation.
if has_row version || has_row enable; then
  installation "$root/small"
  # Enabling an enabled device changes nothing, so every run does the same.
  serve "$root/small" "enable tty3"
  if has_row version; then
    for ((i = 0; i < runs; i++)); do
      admin version -V
      once true "$truecmd"
    done
    row "tqxadmin -V / true" version "$(median true)" "$(median true 3)" 1.5
  fi
  if has_row enable; then
    req=$(recorded adm-devena)
    for ((i = 0; i < runs; i++)); do
      admin enable enable tty3
      once bare-request "$bare_request" "$req" "$port"
    done
    row "enable tty3 / bare request" enable "$(median bare-request)" "$(median bare-request 3)" 1.3
  fi
fi

# The device listings, on the large installation, beside a bare fetch and a
# bare parse of the same response.
if has_row devlist || has_row csv; then
  installation "$root/large" "$devices"
  serve "$root/large" "device -l"
  req=$(recorded adm-devlist)
  for ((i = 0; i < long_runs; i++)); do
    has_row devlist && admin devlist device -l
    has_row csv && admin csv device -l -F csv
    once bare-fetch "$bare_fetch" "$req" "$port" "$root/devlist.rsp"
    once bare-expat "$bare_expat" "$root/devlist.rsp"
  done
  floor=$(awk -v a="$(median bare-fetch)" -v b="$(median bare-expat)" 'BEGIN { printf "%.6f", a + b }')
  floor_cpu=$(awk -v a="$(median bare-fetch 3)" -v b="$(median bare-expat 3)" 'BEGIN { printf "%.6f", a + b }')
  echo "-- $devices devices: response $(($(wc -c <"$root/devlist.rsp") / 1024)) KiB;" \
       "bare fetch $(median bare-fetch) s + bare expat $(median bare-expat) s"
  has_row devlist && row "device -l / fetch+parse" devlist "$floor" "$floor_cpu" 2.0
  has_row csv && row "device -l -F csv / f+p" csv "$floor" "$floor_cpu" 2.0
fi

# list beside device -l, on the middle installation.
if has_row list; then
  installation "$root/medium" "$list_devices"
  serve "$root/medium" "list" "device -l"
  for ((i = 0; i < long_runs; i++)); do
    admin list list
    once list-devlist "$tqxadmin" -H "127.0.0.1:$port" device -l
  done
  echo "-- $list_devices devices: device -l peak $(peak list-devlist) KiB"
  row "list / device -l" list "$(median list-devlist)" "$(median list-devlist 3)" 1.2
fi
