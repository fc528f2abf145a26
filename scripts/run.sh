#!/usr/bin/env bash
# Installs what is missing, builds Pennyloft and starts it.
# Usage: scripts/run.sh [extra cmake options...] (such as -DPENNYLOFT_VERSION_URL=)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENNYLOFT_TESTS=OFF -DPENNYLOFT_BENCH=OFF "$@"
cmake --build build -j"$(nproc)" --target pennyloft
exec build/app/Pennyloft/bin/pennyloft
