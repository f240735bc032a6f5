#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Velmor needs; does nothing
# when they are all present already.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  # The sanitizer build is clang's: the compiler, its sanitizer runtimes, and the
  # symbolizer that names the functions in their reports.
  clang-14 libclang-rt-14-dev llvm-14
  libgmp-dev libmpfr-dev libpcre2-dev libicu-dev
  libgtest-dev libbenchmark-dev
  # libglfw3 is GLFW's X11 build: the Wayland build cannot open a window on the virtual
  # X server of the window test.
  libimgui-dev libglfw3 libglfw3-dev libgl-dev librsvg2-dev libcairo2-dev libfontconfig-dev libstb-dev
  fonts-dejavu-core fonts-dejavu-extra
  # The window test: a virtual X server with software OpenGL, and tools to inspect and
  # close the window.
  xvfb libgl1-mesa-dri x11-utils xdotool libx11-dev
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
