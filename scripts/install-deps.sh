#!/usr/bin/env bash
# Installs the Debian packages the build needs, but only when a probe shows
# that something is missing, so that a machine that has everything is left alone.
# With the argument "fuzz" also clang and the runtime of its fuzzer.
set -euo pipefail

packages=(cmake g++ make libexpat1-dev libcrypt-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev)
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang)
  # -fsanitize=fuzzer needs the compiler-rt package of the clang version that
  # "clang" is (libclang-rt-14-dev for clang 14).
  if command -v clang >/dev/null 2>&1; then
    major=$(clang -dumpversion | cut -d. -f1)
    packages+=("libclang-rt-$major-dev")
  else
    packages+=(libclang-rt-14-dev)
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
