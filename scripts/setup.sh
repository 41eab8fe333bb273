#!/usr/bin/env bash
# Installs the Debian packages Korvane builds and tests with. Safe to run again:
# it only asks apt for what is missing.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config util-linux
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libbullet-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libre2-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev fonts-nanum xvfb xauth libgl1-mesa-dri libegl1 libegl-mesa0
  gnuplot-nox
  clang libclang-rt-14-dev  # clang: the fuzz targets and the build phones use
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
