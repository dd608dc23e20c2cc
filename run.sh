#!/usr/bin/env bash
# Builds Quorvel and its sample game and starts it. Options are passed on; see ./run.sh --help.
# PRESET chooses another build than "release".
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"

preset=${PRESET:-release}
build "$preset" quorvel sample_content
exec "$root/build/$preset/bin/quorvel" "$@"
