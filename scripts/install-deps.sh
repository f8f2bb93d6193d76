#!/usr/bin/env bash
# Installs the Debian packages the build needs, but only when a probe shows
# that something is missing, so that a machine that has everything is left alone.
set -euo pipefail

packages=(cmake g++ make libexpat1-dev libcrypt-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev)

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
