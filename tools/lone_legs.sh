#!/usr/bin/env bash
# Plays each leg of the sample's tour alone, as `--legs NAME` does, a few at once: each must pass straight after the
# game's start, with nothing that an earlier leg loaded or waited for, and print no warning or error.
# Usage: tools/lone_legs.sh [LEG...], every leg of sample/scripts/Tour/List.lua without one. PRESET chooses the build
# (dev by default; the arm64 client plays its legs in tools/arm64.sh). JOBS is how many legs play at once (the number
# of cores by default).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
help_from_comment "$@"

preset=${PRESET:-dev}
if [[ $preset == arm64 ]]; then
  echo "lone_legs: tools/arm64.sh plays the arm64 client's legs" >&2
  exit 2
fi
build "$preset" quorvel sample_content

legs=("$@")
((${#legs[@]})) || mapfile -t legs < <(sed -n 's/^ *"\([a-z_]*\)",$/\1/p' "$root/sample/scripts/Tour/List.lua")
scratch=$(mktemp -d)
step "Playing ${#legs[@]} legs of the tour, each alone ($jobs at once)"
# Each in a home of its own, so that they may play at once; a leg's terminal is kept to be judged below.
printf '%s\n' "${legs[@]}" | xargs -P "$jobs" -I{} sh -c \
  '"$1" --headless --tour --legs "$2" --home "$3/$2" >"$3/$2.txt" 2>&1 || touch "$3/$2.failed"' \
  lone "$root/build/$preset/bin/quorvel" {} "$scratch"

failed=()
for leg in "${legs[@]}"; do
  if [[ -e $scratch/$leg.failed ]] || ! grep -qx "tour: $leg ok" "$scratch/$leg.txt" ||
    grep -qE '^(warning|error): ' "$scratch/$leg.txt"; then
    failed+=("$leg")
    printf 'The leg %s, played alone:\n' "$leg" >&2
    grep -E '^(tour|warning|error): |^The whole log' "$scratch/$leg.txt" | sed 's/^/  /' >&2 || true
  fi
done
if ((${#failed[@]})); then
  echo "lone_legs: ${#failed[@]} of ${#legs[@]} legs fail alone: ${failed[*]}; their homes are kept in $scratch" >&2
  exit 1
fi
rm -rf "$scratch"
echo "lone_legs: each of the ${#legs[@]} legs passes alone"
