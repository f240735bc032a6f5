#!/usr/bin/env bash
# Sets up, builds (when needed) and runs the velmor program, passing the arguments on.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup-debian.sh" >&2
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$root/build/release" --target velmor >&2
exec "$root/build/release/desktop/velmor" "$@"
