#!/usr/bin/env bash
# Whole-command benchmark of the device listing against the simulated server.
#
#   bench/device_list_bench.sh [BUILD_DIR]     (default: build)
#
# Environment: DEVICES (devices added to the sample installation, default
# 100000), RUNS (timed runs of each command, default 5), SERVER (sim: tqxsim
# serves the grown installation, the default; replay: a small server answers
# with the responses tqxsim gave on the sample installation and the device
# list gen_devices foresaw, so that the client is timed without the
# simulated server's own cost).
#
# Makes a sample installation in a temporary directory, grows it by DEVICES
# devices with gen_devices, serves it on a free loopback port and times, in
# the same run:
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
server=${SERVER:-sim}
target=2.5

tqxadmin=$build/tqxadmin
tqxsim=$build/tqxsim
gen=$build/bench/gen_devices
bare=$build/bench/bare_expat
bare_fetch=$build/bench/bare_fetch
for prog in "$tqxadmin" "$tqxsim" "$gen" "$bare" "$bare_fetch"; do
  [[ -x $prog ]] || { echo "missing $prog: build targets tqxadmin tqxsim gen_devices bare_expat bare_fetch" >&2; exit 2; }
done
python=
if [[ ${SERVER:-sim} == replay ]]; then
  python=$(command -v python3) || { echo "SERVER=replay needs python3" >&2; exit 2; }
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/tqx-devbench-XXXXXX")
source "$repo/bench/bench_lib.sh"

# The controlled environment of every program run: nothing of the caller's.
mkdir -p "$root/home" "$root/zemhome" "$root/temp"
run_env=(env -i PATH=/usr/bin:/bin TZ=UTC HOME="$root/home" ZEMHOME="$root/zemhome"
         TELQOR="$root/telqor" ZEMTEMP="$root/temp")



# One device listing on the sample installation records the requests of the
# command and the server's other responses.
"${run_env[@]}" "$tqxsim" --init "$root/telqor" >/dev/null
start_server "${run_env[@]}" "$tqxsim" --home "$root/telqor" --port 0 --query-port -1 --record "$root/sample"
"${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port" device -l >/dev/null
stop_server
req=$(grep -l '<cmdtype>adm-devlist</cmdtype>' "$root"/sample/*.req | tail -n 1)
[[ -n $req ]] || { echo "tqxadmin device -l sent no device list request" >&2; exit 1; }

echo "== installation with $devices extra devices, served by $server"
"${run_env[@]}" "$gen" "$root/telqor" "$devices" "$root/devlist.rsp"
rsp=$root/devlist.rsp
case $server in
  sim)
    start_server "${run_env[@]}" "$tqxsim" --home "$root/telqor" --port 0 --query-port -1 --record "$root/record" ;;
  replay)
    # Answers each request with the recorded response to the same command,
    # and the device list request with the generated list.
    start_server "$python" -c '
import glob, re, socket, sys
answers = {}
for req in glob.glob(sys.argv[1] + "/*.req"):
    m = re.search(rb"<cmdtype>([^<]*)</cmdtype>", open(req, "rb").read())
    if m:
        answers[m.group(1)] = req[:-4] + ".rsp"
answers[b"adm-devlist"] = sys.argv[2]
ls = socket.create_server(("127.0.0.1", 0))
print("listening on 127.0.0.1:%d" % ls.getsockname()[1], flush=True)
while True:
    c, _ = ls.accept()
    try:
        req = b""
        while b"</obj-cmdrsp>" not in req:
            b = c.recv(65536)
            if not b:
                break
            req += b
        m = re.search(rb"<cmdtype>([^<]*)</cmdtype>", req)
        with open(answers[m.group(1)], "rb") as f:
            c.sendfile(f)
        c.shutdown(socket.SHUT_WR)
        while c.recv(65536):
            pass
    except (OSError, KeyError, AttributeError):
        pass
    c.close()
' "$root/sample" "$rsp" ;;
  *)
    echo "SERVER must be sim or replay" >&2
    exit 2 ;;
esac
echo "$server on port $port"

admin=("${run_env[@]}" "$tqxadmin" -H "127.0.0.1:$port")

# One untimed run: warms the caches and shows that the command works.
if ! "${admin[@]}" device -l >"$root/warm.out" 2>"$root/warm.err"; then
  echo "tqxadmin device -l failed:" >&2
  cat "$root/warm.err" >&2
  [[ $server == sim ]] && echo "(SERVER=replay times the client without the simulated server's cost)" >&2
  exit 1
fi
echo "device -l prints $(wc -l <"$root/warm.out") lines"
if [[ $server == sim ]]; then
  served=$(grep -l '<cmdtype>adm-devlist</cmdtype>' "$root"/record/*.req | tail -n 1)
  cmp -s "${served%.req}.rsp" "$rsp" || echo "warning: gen_devices did not foresee the server's response exactly" >&2
fi
echo "request $(wc -c <"$req") bytes, response $(wc -c <"$rsp") bytes"

# The bare fetch: connect, send the request, end the sending side, read to the end.
fetch=("$bare_fetch" "$req" "$port" "$root/fetch.out")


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
