#!/usr/bin/env bash
# The demo: a sample installation of the simulated server in a temporary
# directory, tqxsim serving it on a free loopback port, and a short tour of
# real tqxadmin commands against it, each command line shown before its
# output. A command that fails is shown with its status and the tour goes on;
# the demo fails only when the programs are missing or the server cannot start.
#
# usage: bash scripts/demo.sh <builddir>
set -euo pipefail

build=${1:-build}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tqxadmin=$build/tqxadmin
tqxsim=$build/tqxsim

if [ ! -x "$tqxadmin" ] || [ ! -x "$tqxsim" ]; then
  echo "building tqxadmin and tqxsim in $build"
  bash "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target tqxadmin tqxsim -j "$(nproc 2>/dev/null || echo 2)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tqx-demo-XXXXXX")
server_pid=""
stop_server() {
  local status=0
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || status=$?
    server_pid=""
  fi
  return "$status"
}
cleanup() {
  stop_server || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/home" "$work/zemhome" "$work/temp"
"$tqxsim" --init "$work/telqor"

# The server's first line names the port it listens on; nothing is asked of
# it before that line arrives.
mkfifo "$work/tqxsim.out"
"$tqxsim" --home "$work/telqor" --port 0 >"$work/tqxsim.out" 2>"$work/tqxsim.err" &
server_pid=$!
exec {server_out}<"$work/tqxsim.out"
line=""
if ! read -r -t 30 line <&"$server_out" || [[ $line != "listening on 127.0.0.1:"* ]]; then
  echo "demo: tqxsim did not start${line:+: $line}" >&2
  cat "$work/tqxsim.err" >&2 || true
  exit 1
fi
port=${line##*:}
echo "tqxsim: sample installation in $work/telqor, listening on 127.0.0.1:$port"

# tqxadmin sees only the demo's installation and private directories.
# run_as USER ARGS...: as that user (ZEMUSER); run ARGS...: as the caller.
run_as() {
  local user=$1
  shift
  echo
  echo "\$ ${user:+ZEMUSER=$user }tqxadmin -H 127.0.0.1:$port $*"
  local status=0
  env -i PATH=/usr/bin:/bin HOME="$work/home" ZEMHOME="$work/zemhome" TELQOR="$work/telqor" \
    ZEMTEMP="$work/temp" ${user:+ZEMUSER="$user"} "$tqxadmin" -H "127.0.0.1:$port" "$@" || status=$?
  if [ "$status" -ne 0 ]; then echo "(exit status $status)"; fi
}
run() { run_as "" "$@"; }

run list
run device -l
run device -l tty2
run disable -g 30 tty1
run list
run default
run class -a tty3 night
run class -l night
run class -r tty3 night
run list-class spare
# The logs show every request to the administrator, telqor.
run_as telqor job modify -p h -s "Revised quote" 129
run_as telqor dbs olog-list -u alice
run_as telqor dbs olog-list -F csv -f seq,cli,pri,sub,rrs -t "seq >= 128"
run_as telqor dbs ilog-list -t "cli=alice"
run_as telqor dbs ilog-list -F eval -f seq,tsi,npg 17
run log -l -v

echo
if stop_server; then
  echo "tqxsim stopped"
else
  echo "demo: tqxsim did not exit cleanly" >&2
  exit 1
fi
