#!/usr/bin/env bash
# Installs the Debian packages the game needs, only those that are missing.
# Usage: scripts/deps.sh play|test
# As root it runs apt-get; otherwise it goes through sudo; with neither it
# prints the exact install line and stops.
set -euo pipefail

# What building and playing the game needs, and nothing more.
PLAY_PACKAGES="build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-mixer-dev libglm-dev libstb-dev nlohmann-json3-dev libsqlite3-dev libcli11-dev libfmt-dev libgl-dev libopengl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core fonts-font-awesome"
# And what the tests, the fuzz targets, the benchmarks and the content tools need on top.
TEST_PACKAGES="ccache libimgui-dev python3 libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev clang libclang-rt-14-dev xvfb xauth"

wanted="$PLAY_PACKAGES"
if [ "${1:-play}" = "test" ]; then
  wanted="$PLAY_PACKAGES $TEST_PACKAGES"
fi

missing=""
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
if [ "$(id -u)" = "0" ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "Please install the missing packages as root, then run this again:"
  echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends$missing"
  exit 1
fi
$SUDO apt-get update
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
