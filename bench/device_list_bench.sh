#!/usr/bin/env bash
# Whole-command benchmark of the device listing against the simulated server.
#
#   bench/device_list_bench.sh [BUILD_DIR]     (default: build)
#
# Environment: DEVICES (devices added to the sample installation, default
# 100000), RUNS (timed runs of each command, default 5).
#
# Makes a sample installation in a temporary directory, grows it by DEVICES
# devices with gen_devices, serves it with tqxsim on a free loopback port and
# times, in the same run:
#   (1) tqxadmin device -l
#   (2) tqxadmin device -l -F csv
#   (3) a bare fetch (bare_fetch): the recorded device list request sent as it
#       is, the response read to the end
#   (4) a bare expat parse of that response (bare_expat, empty handlers)
# and prints the median wall time and the peak memory of each, and the ratios
# (1)/((3)+(4)) and (2)/((3)+(4)) (target: at most 2.5). Everything it starts
# it stops, and the temporary directory goes on every way out.

set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
devices=${DEVICES:-100000}
runs=${RUNS:-5}
target=2.5

tqxadmin=$build/tqxadmin
tqxsim=$build/tqxsim
gen=$build/bench/gen_devices
bare=$build/bench/bare_expat
bare_fetch=$build/bench/bare_fetch
for prog in "$tqxadmin" "$tqxsim" "$gen" "$bare" "$bare_fetch"; do
  [[ -x $prog ]] || { echo "missing $prog: build targets tqxadmin tqxsim gen_devices bare_expat bare_fetch" >&2; exit 2; }
done

root=$(mktemp -d "${TMPDIR:-/tmp}/tqx-devbench-XXXXXX")
sim_pid=
cleanup() {
  if [[ -n $sim_pid ]] && kill -0 "$sim_pid" 2>/dev/null; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$sim_pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -KILL "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The controlled environment of every program run: nothing of the caller's.
mkdir -p "$root/home" "$root/zemhome" "$root/temp" "$root/record"
run_env=(env -i PATH=/usr/bin:/bin TZ=UTC HOME="$root/home" ZEMHOME="$root/zemhome"
         TELQOR="$root/telqor" ZEMTEMP="$root/temp")

echo "== installation with $devices extra devices"
"${run_env[@]}" "$tqxsim" --init "$root/telqor" >/dev/null
"${run_env[@]}" "$gen" "$root/telqor" "$devices"

"${run_env[@]}" "$tqxsim" --home "$root/telqor" --port 0 --record "$root/record" \
  >"$root/sim.out" 2>"$root/sim.err" &
sim_pid=$!
port=
for _ in $(seq 1 600); do
  if [[ -s $root/sim.out ]]; then
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$root/sim.out")
    break
  fi
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n $port ]] || { echo "tqxsim did not start:" >&2; cat "$root/sim.err" >&2; exit 1; }
echo "tqxsim on port $port"

admin=("${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port")

# One untimed run: warms the caches and records the request to replay.
if ! "${admin[@]}" device -l >"$root/warm.out" 2>"$root/warm.err"; then
  echo "tqxadmin device -l failed:" >&2
  cat "$root/warm.err" >&2
  exit 1
fi
echo "device -l prints $(wc -l <"$root/warm.out") lines"
req=$(grep -l '<cmdtype>adm-devlist</cmdtype>' "$root"/record/*.req | tail -n 1)
rsp=${req%.req}.rsp
[[ -s $rsp ]] || { echo "no recorded device list response" >&2; exit 1; }
echo "request $(wc -c <"$req") bytes, response $(wc -c <"$rsp") bytes"

# The bare fetch: connect, send the request, end the sending side, read to the end.
fetch=("$bare_fetch" "$req" "$port" "$root/fetch.out")

# timed NAME CMD...: RUNS runs of CMD (standard output to a file); records the
# median wall time in seconds and the largest peak RSS in KiB.
declare -A wall rss
timed() {
  local name=$1
  shift
  local times=() peak=0 i t0 t1 kb
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    if ! /usr/bin/time -f '%M' -o "$root/rss" "$@" >"$root/$name.out" 2>"$root/$name.err"; then
      echo "$name failed:" >&2
      cat "$root/$name.err" >&2
      exit 1
    fi
    t1=$(date +%s%N)
    times+=("$(( (t1 - t0) / 1000 ))")
    kb=$(tail -n 1 "$root/rss")
    ((kb > peak)) && peak=$kb
  done
  wall[$name]=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.4f", v[int((NR + 1) / 2)] / 1e6 }')
  rss[$name]=$peak
  printf '%-22s median %8.4f s   max RSS %8d KiB\n' "$name" "${wall[$name]}" "$peak"
}

echo "== $runs runs each"
timed device-l "${admin[@]}" device -l
timed device-l-csv "${admin[@]}" device -l -F csv
timed bare-fetch "${fetch[@]}"
cmp -s "$root/fetch.out" "$rsp" || { echo "the bare fetch did not get the recorded response" >&2; exit 1; }
timed bare-expat "$bare" "$rsp"

awk -v l="${wall[device-l]}" -v c="${wall[device-l-csv]}" -v f="${wall[bare-fetch]}" \
    -v p="${wall[bare-expat]}" -v target="$target" 'BEGIN {
  floor = f + p
  printf "floor (3)+(4)          %8.4f s\n", floor
  printf "ratio (1)/floor        %8.2f  (target %.1f: %s)\n", l / floor, target, l / floor <= target ? "met" : "MISSED"
  printf "ratio (2)/floor        %8.2f  (target %.1f: %s)\n", c / floor, target, c / floor <= target ? "met" : "MISSED"
  if (p > 0) {
    printf "client part ((1)-(3))/(4) %5.2f\n", (l - f) / p
    printf "client part ((2)-(3))/(4) %5.2f\n", (c - f) / p
  }
}'
echo "peak memory: device -l ${rss[device-l]} KiB, device -l -F csv ${rss[device-l-csv]} KiB"
