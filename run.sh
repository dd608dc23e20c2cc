#!/usr/bin/env bash
# Builds Quorvel and its sample game and starts it. Options are passed on; see ./run.sh --help.
# With --editor first, it starts the stage editor on a copy of the sample's source instead (./run.sh --editor --help).
# PRESET chooses another build than "release"; an arm64 build runs through the emulator on another processor.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"

preset=${PRESET:-release}
emulator=()
[[ $preset != arm64 || $(uname -m) == aarch64 ]] || emulator=(qemu-aarch64 -L /)
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  cat <<EOF
Usage: ./run.sh [--editor] [OPTION...]
Builds Quorvel and its sample game and starts the game, or with --editor first the stage editor on a copy of the
sample's source (./run.sh --editor --help lists the editor's options).
PRESET chooses the build: release (the default), dev, asan, tsan or arm64 (run under emulation), as in
PRESET=dev ./run.sh --headless --tour.

The game's options:
EOF
fi
if [[ ${1:-} == --editor ]]; then
  shift
  build "$preset" quorvel-editor sample_content
  exec "${emulator[@]}" "$root/build/$preset/bin/quorvel-editor" "$@"
fi
build "$preset" quorvel sample_content
exec "${emulator[@]}" "$root/build/$preset/bin/quorvel" "$@"
