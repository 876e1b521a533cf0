#!/usr/bin/env bash
# Installs what the game needs, builds it with the sanitizers and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash tools/install-deps.sh
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
