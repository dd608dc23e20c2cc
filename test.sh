#!/usr/bin/env bash
# Builds and runs the tests, and checks the tiers. Options go to ctest: ./test.sh -L stage
# PRESET chooses another build than "dev": asan or tsan.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"

preset=${PRESET:-dev}
step "Checking the tiers"
"$root/tools/check_tiers.sh"
build "$preset" all
step "Testing ($preset)"
ctest --test-dir "$root/build/$preset" --parallel "$(nproc)" --progress --output-on-failure --no-tests=error "$@"
