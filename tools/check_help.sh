#!/usr/bin/env bash
# Fails unless each script's --help prints how to use it at once and does nothing else: with stand-ins for the build,
# test and package tools first on the path, which say so when they are started, each must end well within a few
# seconds, print something and start none of them.
# Usage: tools/check_help.sh
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
  exit 0
fi
root=$(cd "$(dirname "$0")/.." && pwd)
stand_ins=$(mktemp -d)
trap 'rm -rf "$stand_ins"' EXIT
for tool in apt-get ccache clang-format clang-tidy cmake ctest dpkg git ninja qemu-aarch64 sudo xvfb-run; do
  printf '#!/bin/sh\necho "%s was started" >&2\nexit 99\n' "$tool" >"$stand_ins/$tool"
  chmod +x "$stand_ins/$tool"
done

failed=0
# Every script a person runs: the three at the root, CI's and each one in tools/ (setup.sh is sourced, not run).
scripts=(run.sh test.sh bench.sh .ci/run)
for script in "$root"/tools/*.sh; do
  [[ -x $script ]] && scripts+=("tools/${script##*/}")
done
# run.sh lists the options of the build that PRESET names, so its help is tried under each.
for script in "${scripts[@]}"; do
  presets=("${PRESET:-}")
  [[ $script != run.sh ]] || presets=(release dev asan tsan arm64)
  for preset in "${presets[@]}"; do
    for option in --help "--editor --help"; do
      [[ $option == --help || $script == run.sh ]] || continue
      # shellcheck disable=SC2086 # the option is split on purpose
      if ! said=$(cd "$stand_ins" && PRESET=$preset PATH=$stand_ins:$PATH timeout 10 "$root/$script" $option 2>&1) ||
        [[ -z $said ]] || grep -q ' was started$' <<<"$said"; then
        printf '%s %s did more than help (PRESET=%s):\n%s\n' "$script" "$option" "$preset" "$said" >&2
        failed=1
      fi
    done
  done
done
exit "$failed"
