#!/usr/bin/env bash
# Whole-command benchmark of the outbound log listing, page by page.
#
#   bench/olog_list_bench.sh [BUILD_DIR]     (default: build)
#
# Environment: ENTRIES (requests added to the sample outbound log, default
# 100000), RUNS (timed runs of each command, default 5).
#
# Makes a sample installation in a temporary directory, grows its outbound
# log by ENTRIES requests with gen_olog, and records once what tqxsim answers
# to tqxadmin dbs olog-list: the field list, the administrator test and one
# read of 25 requests after the other (ENTRIES / 25 reads). A replay server
# then answers the same requests with the recorded responses, so that what
# is timed is the client, and in the same run:
#   (1) tqxadmin dbs olog-list              (the default format)
#   (2) tqxadmin dbs olog-list -F csv -f all
#   (3) a bare client (bare_replay) sending the recorded requests in turn and
#       reading each response to its end
#   (4) the same, parsing each response with expat (empty handlers)
# and prints the median wall time and the peak memory of each, and the ratios
# (1)/(3), (2)/(3), (1)/(4) and (2)/(4) (target: within 2). Everything it
# starts it stops, and the temporary directory goes on every way out.

set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
entries=${ENTRIES:-100000}
runs=${RUNS:-5}
target=2

tqxadmin=$build/tqxadmin
tqxsim=$build/tqxsim
gen=$build/bench/gen_olog
replay=$build/bench/replay_server
bare=$build/bench/bare_replay
for prog in "$tqxadmin" "$tqxsim" "$gen" "$replay" "$bare"; do
  [[ -x $prog ]] || { echo "missing $prog: build targets tqxadmin tqxsim gen_olog replay_server bare_replay" >&2; exit 2; }
done

root=$(mktemp -d "${TMPDIR:-/tmp}/tqx-ologbench-XXXXXX")
START_WAIT=1200
source "$repo/bench/bench_lib.sh"

# The controlled environment of every program run: nothing of the caller's.
mkdir -p "$root/home" "$root/zemhome" "$root/temp"
# The caller is the installation's administrator, who sees every request.
run_env=(env -i PATH=/usr/bin:/bin TZ=UTC HOME="$root/home" ZEMHOME="$root/zemhome"
         TELQOR="$root/telqor" ZEMTEMP="$root/temp" ZEMUSER=telqor)



echo "== outbound log grown by $entries requests"
"${run_env[@]}" "$tqxsim" --init "$root/telqor" >/dev/null
"${run_env[@]}" "$gen" "$root/telqor" "$entries"

# One listing served by tqxsim records every request and response.
start_server "${run_env[@]}" "$tqxsim" --home "$root/telqor" --port 0 --query-port -1 --record "$root/record"
"${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port" dbs olog-list >"$root/sim.out"
"${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port" dbs olog-list -F csv -f all >/dev/null
stop_server
reads=$(grep -l '<cmdtype>adm-dbsoll</cmdtype>' "$root"/record/*.req | wc -l)
echo "olog-list prints $(wc -l <"$root/sim.out") lines in $((reads / 2)) reads of 25"
# The bare client asks what one listing asks.
mkdir "$root/one"
for req in "$root"/record/*.req; do
  n=$(basename "$req" .req)
  ((10#$n <= reads / 2 + 2)) && cp "$req" "$root/one/"
done
echo "responses $(cat "$root"/record/*.rsp | wc -c) bytes for both listings"

start_server "$replay" "$root/record"
echo "replay server on port $port"
admin=("${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port")
"${admin[@]}" dbs olog-list >"$root/warm.out"
cmp -s "$root/warm.out" "$root/sim.out" || { echo "the replayed listing differs from the served one" >&2; exit 1; }


echo "== $runs runs each"
timed olog-list "${admin[@]}" dbs olog-list
timed olog-list-csv-all "${admin[@]}" dbs olog-list -F csv -f all
timed bare-replay "$bare" "$root/one" "$port"
timed bare-replay-parse "$bare" "$root/one" "$port" --parse

awk -v l="${wall[olog-list]}" -v c="${wall[olog-list-csv-all]}" -v f="${wall[bare-replay]}" \
    -v p="${wall[bare-replay-parse]}" -v target="$target" 'BEGIN {
  printf "ratio (1)/(3)          %8.2f  (target %.1f: %s)\n", l / f, target, l / f <= target ? "met" : "MISSED"
  printf "ratio (2)/(3)          %8.2f\n", c / f
  printf "ratio (1)/(4)          %8.2f\n", l / p
  printf "ratio (2)/(4)          %8.2f\n", c / p
}'
echo "peak memory: olog-list ${rss[olog-list]} KiB, olog-list -F csv -f all ${rss[olog-list-csv-all]} KiB"
