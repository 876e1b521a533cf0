#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(
  cd "$here"
  bash tools/install-deps.sh
  cmake --preset release
  cmake --build --preset release
)
# Started from the caller's folder, so that a relative --data-dir (or --replay, ...) is
# taken from there.
exec "$here/build/release/pawstrike" "$@"
