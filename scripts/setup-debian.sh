#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Velmor needs; does nothing
# when they are all present already.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgmp-dev libmpfr-dev libpcre2-dev libicu-dev
  libgtest-dev libbenchmark-dev
  libimgui-dev libglfw3-dev libgl-dev librsvg2-dev libcairo2-dev libfontconfig-dev libstb-dev
  fonts-dejavu-core fonts-dejavu-extra
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
