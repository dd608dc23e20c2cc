#!/usr/bin/env bash
# Fails unless each script's --help prints how to use it at once and does nothing else: with stand-ins for the build,
# test and package tools first on the path, which say so when they are started, each must end well within a few
# seconds, print something and start none of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stand_ins=$(mktemp -d)
trap 'rm -rf "$stand_ins"' EXIT
for tool in apt-get ccache clang-tidy cmake ctest dpkg ninja sudo; do
  printf '#!/bin/sh\necho "%s was started" >&2\nexit 99\n' "$tool" >"$stand_ins/$tool"
  chmod +x "$stand_ins/$tool"
done

failed=0
for script in run.sh test.sh bench.sh tools/arm64.sh tools/coverage.sh tools/lint.sh tools/try_docs.sh; do
  for option in --help "--editor --help"; do
    [[ $option == --help || $script == run.sh ]] || continue
    # shellcheck disable=SC2086 # the option is split on purpose
    if ! said=$(cd "$stand_ins" && PATH=$stand_ins:$PATH timeout 10 "$root/$script" $option 2>&1) || [[ -z $said ]] ||
      grep -q ' was started$' <<<"$said"; then
      printf '%s %s did more than help:\n%s\n' "$script" "$option" "$said" >&2
      failed=1
    fi
  done
done
exit "$failed"
