#!/usr/bin/env bash
# Whole-command benchmark of pb load and pb unload on a large phone book.
#
#   bench/pb_bench.sh [BUILD_DIR]     (default: build)
#
# Environment: PERSONS (records loaded and unloaded, default 100000), RUNS
# (timed runs of each command, default 3).
#
# One load and one unload of a single person against tqxsim on a sample
# installation record the requests of both commands and the server's
# responses. A replaying server (pb_replay) then answers from those
# responses: every add succeeds and a walk of the persons returns PERSONS
# records, so that the client is timed without the simulated server's own
# cost. The script times, in the same run:
#   (1) tqxadmin pb load -h on -F csv of PERSONS generated persons
#   (2) a bare client (bare_pb) sending the recorded open, PERSONS adds and
#       the close, one connection each, reading each response to its end
#   (3) tqxadmin pb unload -h on -F csv of the PERSONS persons
#   (4) bare_pb sending the open, the first read, PERSONS further reads and
#       the close
# and prints the median wall time and the peak memory of each, the ratios
# (1)/(2) and (3)/(4) (target: at most 2), and the peak memory of both
# commands on a tenth of the records (memory should not grow with them).
# Everything it starts it stops, and the temporary directory goes on every
# way out.

set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
persons=${PERSONS:-100000}
runs=${RUNS:-3}
target=2

tqxadmin=$build/tqxadmin
tqxsim=$build/tqxsim
replay=$build/bench/pb_replay
bare=$build/bench/bare_pb
for prog in "$tqxadmin" "$tqxsim" "$replay" "$bare"; do
  [[ -x $prog ]] || { echo "missing $prog: build targets tqxadmin tqxsim pb_replay bare_pb" >&2; exit 2; }
done

root=$(mktemp -d "${TMPDIR:-/tmp}/tqx-pbbench-XXXXXX")
source "$repo/bench/bench_lib.sh"

mkdir -p "$root/home" "$root/zemhome" "$root/temp"
run_env=(env -i PATH=/usr/bin:/bin TZ=UTC HOME="$root/home" ZEMHOME="$root/zemhome"
         TELQOR="$root/telqor" ZEMTEMP="$root/temp")


# persons N: a header line and N persons in csv, each different.
gen_persons() {
  awk -v n="$1" 'BEGIN {
    print "palias,name,lname,fname,company,fax,email,addr1,country"
    for (i = 1; i <= n; i++)
      printf "p%07d,Person %d,Last%d,First%d,\"Company %d, Inc.\",+1 555 %07d,p%d@example.com,%d Main Street,USA\n",
             i, i, i, i, i % 1000, i, i, i
  }'
}

# The requests and responses of one load and one unload of a single person.
"${run_env[@]}" "$tqxsim" --init "$root/telqor" >/dev/null
start_server "${run_env[@]}" "$tqxsim" --home "$root/telqor" --port 0 --query-port -1 --record "$root/sample"
gen_persons 1 | "${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port" pb -u carol load -h on -F csv
"${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port" pb -u carol unload -h on -F csv >/dev/null
stop_pid "$server_pid"
server_pid=
# recorded N: the request file NNNN.req of the Nth request.
recorded() { printf '%s/%04d.req' "$root/sample" "$1"; }
expect() {
  grep -q "<pbcmd>$2</pbcmd>" "$(recorded "$1")" || { echo "request $1 is not $2" >&2; exit 1; }
}
expect 1 pbc-open; expect 2 pbc-peradd; expect 3 pbc-close
expect 4 pbc-open; expect 5 pbc-perget; expect 6 pbc-perget; expect 7 pbc-close
rsp() { local r; r=$(recorded "$1"); echo "${r%.req}.rsp"; }

start_server "$replay" "$persons" "$(rsp 4)" "$(rsp 1)" "$(rsp 2)" "$(rsp 5)" "$(rsp 6)" "$(rsp 7)"
echo "== $persons persons, pb_replay on port $port"
admin=("${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port" pb -u carol)
gen_persons "$persons" >"$root/persons.csv"

# timed NAME INPUT CMD...: one run of CMD with INPUT on standard input
# (standard output to a file); adds its wall time in microseconds to
# times[NAME] and keeps the largest peak RSS in KiB in rss[NAME].
declare -A times rss wall
timed() {
  local name=$1 input=$2
  shift 2
  local t0 t1 kb
  t0=$(date +%s%N)
  if ! /usr/bin/time -f '%M' -o "$root/rss" "$@" <"$input" >"$root/$name.out" 2>"$root/$name.err"; then
    echo "$name failed:" >&2
    cat "$root/$name.err" >&2
    exit 1
  fi
  t1=$(date +%s%N)
  times[$name]+="$(( (t1 - t0) / 1000 )) "
  kb=$(tail -n 1 "$root/rss")
  ((kb > ${rss[$name]:-0})) && rss[$name]=$kb
  return 0
}

# report NAME: the median wall time in seconds and the peak memory.
report() {
  wall[$1]=$(printf '%s\n' ${times[$1]} | sort -n | awk '{ v[NR] = $1 } END { printf "%.4f", v[int((NR + 1) / 2)] / 1e6 }')
  printf '%-16s median %8.4f s   max RSS %8d KiB\n' "$1" "${wall[$1]}" "${rss[$1]}"
}

# Each command runs right beside its bare counterpart, so that both meet the
# same load of the machine.
echo "== $runs runs each"
for ((i = 0; i < runs; i++)); do
  timed load "$root/persons.csv" "${admin[@]}" load -h on -F csv
  timed bare-load /dev/null "$bare" "$port" "$(recorded 1)" - "$(recorded 2)" "$persons" "$(recorded 3)"
  timed unload /dev/null "${admin[@]}" unload -h on -F csv
  timed bare-unload /dev/null "$bare" "$port" "$(recorded 4)" "$(recorded 5)" "$(recorded 6)" "$persons" "$(recorded 7)"
done
lines=$(wc -l <"$root/unload.out")
[[ $lines -eq $((persons + 1)) ]] || { echo "unload printed $lines lines, not $((persons + 1))" >&2; exit 1; }
for name in load bare-load unload bare-unload; do report "$name"; done

awk -v l="${wall[load]}" -v bl="${wall[bare-load]}" -v u="${wall[unload]}" -v bu="${wall[bare-unload]}" \
    -v target="$target" 'BEGIN {
  printf "ratio load/bare       %6.2f  (target %.1f: %s)\n", l / bl, target, l / bl <= target ? "met" : "MISSED"
  printf "ratio unload/bare     %6.2f  (target %.1f: %s)\n", u / bu, target, u / bu <= target ? "met" : "MISSED"
}'

# The same commands on a tenth of the records: their memory should not grow
# with the number of records.
stop_pid "$server_pid"
small=$((persons / 10))
start_server "$replay" "$small" "$(rsp 4)" "$(rsp 1)" "$(rsp 2)" "$(rsp 5)" "$(rsp 6)" "$(rsp 7)"
admin=("${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port" pb -u carol)
gen_persons "$small" >"$root/persons.csv"
echo "== $small persons"
timed load-small "$root/persons.csv" "${admin[@]}" load -h on -F csv
timed unload-small /dev/null "${admin[@]}" unload -h on -F csv
report load-small
report unload-small
echo "peak memory: load ${rss[load]} KiB ($persons) / ${rss[load-small]} KiB ($small)," \
     "unload ${rss[unload]} KiB ($persons) / ${rss[unload-small]} KiB ($small)"
