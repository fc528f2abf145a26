#!/usr/bin/env bash
# Installs what is missing, builds Pennyloft with its tests and runs them.
# Usage: scripts/test.sh [build folder] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-tests}; shift || true
bash scripts/setup.sh
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DPENNYLOFT_WERROR=ON "$@"
cmake --build "$dir" -j"$(nproc)"
cd "$dir"
QT_QPA_PLATFORM=offscreen ctest -j"$(nproc)" --output-on-failure
