#!/usr/bin/env bash
# Builds Quorvel and its sample game and starts it. Options are passed on; see ./run.sh --help.
# With --editor first, it starts the stage editor on a copy of the sample's source instead (./run.sh --editor --help).
# PRESET chooses another build than "release"; an arm64 build runs through the emulator on another processor.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"

preset=${PRESET:-release}
emulator=()
[[ $preset != arm64 || $(uname -m) == aarch64 ]] || emulator=(qemu-aarch64 -L /)
program=quorvel
editor=
if [[ ${1:-} == --editor ]]; then
  shift
  program=quorvel-editor
  editor=1
fi
binary=$root/build/$preset/bin/$program

# The help builds nothing: the program's own options are listed when it has been built already.
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  cat <<EOF
Usage: ./run.sh [--editor] [OPTION...]
Builds Quorvel and its sample game and starts the game, or with --editor first the stage editor on a copy of the
sample's source (./run.sh --editor --help lists the editor's options).
PRESET chooses the build: release (the default), dev, asan, tsan or arm64 (run under emulation), as in
PRESET=dev ./run.sh --headless --tour. JOBS is how many build jobs run at once (the number of cores by default).
The game keeps its data and logs in a folder of its own, named after it, in the user's data folder
(${XDG_DATA_HOME:-~/.local/share}/quorvel/quendrasil-XXXXXXXX for the sample), or in the one that --home FOLDER names.

EOF
  # A build of another processor would need the emulator to list them, which is more than help: the options are the
  # same in every build, so a native one lists them.
  if ((${#emulator[@]})); then
    echo "The options of $program are the same in every build: PRESET=release ./run.sh ${editor:+--editor }--help lists them."
  elif [[ -x $binary ]]; then
    echo "The options of $program:"
    exec "$binary" --help
  else
    echo "The options of $program are listed here once it is built (PRESET=$preset)."
  fi
  exit 0
fi
build "$preset" "$program" sample_content
exec "${emulator[@]}" "$binary" "$@"
