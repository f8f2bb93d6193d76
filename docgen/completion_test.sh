#!/usr/bin/env bash
# The generated manual page and completions at work: the installation puts
# them and the programs under the prefix, both scripts parse, the page
# formats without warnings, and bash completes command words, options,
# sub-commands and, from a running tqxsim, destination and class names.
#
# usage: bash docgen/completion_test.sh <builddir>
set -euo pipefail

build=$(cd "$1" && pwd)
doc=$build/doc

work=$(mktemp -d "${TMPDIR:-/tmp}/tqx-completion-XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/tqxadmin bin/tqxsim share/man/man8/tqxadmin.8 share/bash-completion/completions/tqxadmin \
  share/zsh/vendor-completions/_tqxadmin; do
  if [ ! -s "$work/prefix/$f" ]; then
    echo "not installed: $f"
    exit 1
  fi
done
"$work/prefix/bin/tqxadmin" -V >/dev/null

bash -n "$doc/tqxadmin.bash"
if command -v zsh >/dev/null 2>&1; then zsh -n "$doc/_tqxadmin"; fi
if command -v groff >/dev/null 2>&1; then
  warnings=$(groff -man -Tutf8 -ww -z "$doc/tqxadmin.8" 2>&1)
  if [ -n "$warnings" ]; then
    echo "groff: $warnings"
    exit 1
  fi
fi

# shellcheck source=/dev/null
source "$doc/tqxadmin.bash"

failures=0
# The sorted completions of the last word of a command line.
completions() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tqxadmin
  if [ ${#COMPREPLY[@]} -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '; fi
}
expect() {
  local want=$1
  shift
  local got
  got=$(completions "$@")
  if [ "$got" != "$want" ]; then
    echo "completing '$*': got '$got', want '$want'"
    failures=$((failures + 1))
  fi
}

expect "disable " tqxadmin dis
expect "-f -g -help -helpall -r " tqxadmin disable -
expect "-H -U -V -W -Z -help -helpall -version " tqxadmin -
expect "start state stop " tqxadmin -H localhost server st
expect "-D -help -helpall -s " tqxadmin server start -
expect "ilog-count ilog-list " tqxadmin dbs ilog
expect "info load unload " tqxadmin pb -u alice -p g ""
expect "-G " tqxadmin dbs olog-list -F csv -G
expect "-f " tqxadmin dbs olog-list -h on -f csv -f

mkdir -p "$work/home" "$work/zemhome" "$work/temp"
export HOME=$work/home ZEMHOME=$work/zemhome ZEMTEMP=$work/temp TELQOR=$work/telqor ZEMUSER=telqor
"$build/tqxsim" --init "$TELQOR" >/dev/null
"$build/tqxsim" --home "$TELQOR" --port 0 --query-port -1 >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
port=""
for _ in $(seq 100); do
  line=$(head -n 1 "$work/server.out" 2>/dev/null || true)
  if [[ $line == "listening on 127.0.0.1:"* ]]; then
    port=${line##*:}
    break
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "tqxsim did not start"
  cat "$work/server.err"
  exit 1
fi

# The program of the line runs "list" with the line's global options.
expect "tty1 tty2 tty3 " "$build/tqxadmin" -H "127.0.0.1:$port" enable tty
expect "fax " "$build/tqxadmin" -H "127.0.0.1:$port" reject -r full f
expect "spare " "$build/tqxadmin" -H"127.0.0.1:$port" class -l sp
# Options of a command that names devices are still options.
expect "-f " "$build/tqxadmin" -H "127.0.0.1:$port" device -l -f

if [ "$failures" -ne 0 ]; then
  echo "$failures completion(s) wrong"
  exit 1
fi
echo "completions ok"
