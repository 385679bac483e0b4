#!/usr/bin/env bash
# Installs the Debian packages Lorvanik needs to build, run and test, when
# any of them is missing, and any further packages named as arguments
# ("--fuzz": clang and its libFuzzer, for scripts/fuzz.sh). Runs apt-get as
# root, or through sudo.
set -euo pipefail

extra=()
for arg in "$@"; do
  if [ "$arg" = "--fuzz" ]; then
    extra+=(clang libfuzzer-14-dev)
  else
    extra+=("$arg")
  fi
done

packages=(
  cmake make g++ pkg-config python3 time clang-format binutils locales
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libdeflate-dev libdeflate-tools gzip
  libminizip-dev zlib1g-dev libgtest-dev
  fonts-dejavu-core desktop-file-utils appstream dpkg-dev xvfb gpsbabel
  "${extra[@]}"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
