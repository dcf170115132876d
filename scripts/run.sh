#!/usr/bin/env bash
# Installs what is needed, builds Velmor and starts it on a sample source file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/bin/velmor "${1:-samples/summa.cpp}"
