# Shared pieces of the whole-command benchmarks, sourced once `root` (their
# scratch directory) is made: the server each of them starts, stopped and
# the scratch directory removed on every way out.
#
#   start_server CMD...   starts CMD, which names its port on its first line
#                         "listening on 127.0.0.1:PORT", waiting at most
#                         START_WAIT tenths of a second (default 600); sets
#                         port and server_pid; stops a server started before
#   stop_server           stops it (SIGTERM, a short wait, SIGKILL)
#   timed NAME CMD...     `runs` runs of CMD, their median and peak memory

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

stop_server() {
  stop_pid "$server_pid"
  server_pid=
}

cleanup() {
  stop_server
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_server() {
  stop_server
  "$@" >"$root/server.out" 2>"$root/server.err" &
  server_pid=$!
  port=
  for _ in $(seq 1 "${START_WAIT:-600}"); do
    if [[ -s $root/server.out ]]; then
      port=$(sed -n '1s/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$root/server.out")
      break
    fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n $port ]] || { echo "$1 did not start:" >&2; cat "$root/server.err" >&2; exit 1; }
}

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
