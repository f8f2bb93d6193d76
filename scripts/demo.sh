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

mkdir -p "$work/home" "$work/zemhome" "$work/temp" "$work/desk"
# Files the server hands back land in the current directory: the demo's own.
tqxadmin=$(cd "$(dirname "$tqxadmin")" && pwd)/$(basename "$tqxadmin")
"$tqxsim" --init "$work/telqor"

# The server's first line names the port it listens on, the second the UDP
# port where it answers discovery; nothing is asked of it before they arrive.
mkfifo "$work/tqxsim.out"
"$tqxsim" --home "$work/telqor" --port 0 --query-port 0 >"$work/tqxsim.out" 2>"$work/tqxsim.err" &
server_pid=$!
exec {server_out}<"$work/tqxsim.out"
line=""
qline=""
if ! read -r -t 30 line <&"$server_out" || [[ $line != "listening on 127.0.0.1:"* ]] ||
  ! read -r -t 30 qline <&"$server_out" || [[ $qline != "answering discovery on 127.0.0.1:"* ]]; then
  echo "demo: tqxsim did not start${line:+: $line}" >&2
  cat "$work/tqxsim.err" >&2 || true
  exit 1
fi
port=${line##*:}
qport=${qline##*:}
echo "tqxsim: sample installation in $work/telqor, listening on 127.0.0.1:$port," \
  "answering discovery on 127.0.0.1:$qport"

# tqxadmin sees only the demo's installation and private directories, and
# runs in the demo's working directory, where retrieved files land.
# run_as USER ARGS...: as that user (ZEMUSER); run ARGS...: as the caller.
run_as() {
  local user=$1 shown="" a status=0
  shift
  for a in "$@"; do
    if [[ $a =~ [[:space:]] ]]; then shown+=" \"$a\""; else shown+=" $a"; fi
  done
  echo
  echo "\$ ${user:+ZEMUSER=$user }tqxadmin -H 127.0.0.1:$port$shown"
  (cd "$work/desk" && env -i PATH=/usr/bin:/bin HOME="$work/home" ZEMHOME="$work/zemhome" TELQOR="$work/telqor" \
    ZEMTEMP="$work/temp" ZEMQUERYPORT="$qport" ${user:+ZEMUSER="$user"} "$tqxadmin" -H "127.0.0.1:$port" "$@") ||
    status=$?
  if [ "$status" -ne 0 ]; then echo "(exit status $status)"; fi
}
run() { run_as "" "$@"; }

# run_input TEXT ARGS...: as run, with TEXT on standard input, shown as a
# here-document.
run_input() {
  local text=$1 status=0
  shift
  echo
  echo "\$ tqxadmin -H 127.0.0.1:$port $* <<'EOF'"
  printf '%sEOF\n' "$text"
  printf '%s' "$text" | (cd "$work/desk" && env -i PATH=/usr/bin:/bin HOME="$work/home" ZEMHOME="$work/zemhome" \
    TELQOR="$work/telqor" ZEMTEMP="$work/temp" "$tqxadmin" -H "127.0.0.1:$port" "$@") || status=$?
  if [ "$status" -ne 0 ]; then echo "(exit status $status)"; fi
}

run list
run device -l
run device -l tty2
run device -l -F json -f dst,ena,spd,esn tty1 tty2
run disable -g 30 tty1
run list
run default
run class -a tty3 night
run class -l night
run class -r tty3 night
run list-class spare
run user -n Dave -e 204 dave
run user -t lng=german dave
run user -l -f cli,usr,did,lng dave
run user -l
run config -a Fax Retries 5
run config -l Fax Retries
run del-config Fax Retries
run list-config Fax
run config -a -u Fax Header Sales
run list-config -u
run del-config -u Fax Header
run server check
run server state -a
run server dir -r -d spool
run server query -v -b 127.0.0.1

# Stored files, folders, received images and resources, as the user alice.
echo
echo '$ echo "Opening hours: 9 to 5" > hours.txt'
echo "Opening hours: 9 to 5" >"$work/desk/hours.txt"
run -U alice file -a -d "Opening hours" hours.txt
run -U alice file -l
run -U alice folder -a -d "For customers" info hours.txt prices.txt
run -U alice folder -l
run -U alice image -l -v
run -U alice image -v fax00101.tif
echo
echo '$ ls'
ls "$work/desk"
run resource -l -t retries

run_input 'palias,name,company,fax
ann,Ann Archer,"Archer, Bows & Co",+1 555 0101
ben,Ben Baker,Bakery Bell,+1 555 0102
cy,Cy Cole,Cole Mining,+1 555 0103
' pb load -h on -F csv
run pb unload -F eval -f palias,name,company,fax
run pb info

run dial -d tty1 "(212) 555-0100"
run lcr test "+44 20 7946 0000"
run cron -t -n 3 -vv "0 9 * * 1-5 morning report"
printf '# added by the demo\n15 3 * * * backup spool\n' | run cron -a -v
run cron -l -v
run archive -s -l
# A fetched fax lands in the current directory: the demo's own.
run archive -s -g g-7
echo "\$ ls -l g-7.tif"
(cd "$work/desk" && ls -l g-7.tif | awk '{print $5, $NF}')

run directory -d sync -t nam=Headquarters -t srv=hq.example.com -t pwd=s3cret hq
run directory -l hq
run delegate -t fax:pb -a carol bob
run delegate -L carol
run company -a Initech
run company -l
run -U telqor cover -l -v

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
