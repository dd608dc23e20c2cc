#!/usr/bin/env bash
# Fails, naming the files, when a source file differs from what the formatter makes of it (.clang-format).
# Usage: tools/check_format.sh (JOBS files are read at once; the number of cores by default).
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
# Without the formatter nothing would be found wrong, and that would pass unseen.
command -v clang-format >/dev/null || { echo "check_format: clang-format is not installed" >&2; exit 2; }

unformatted=$(git ls-files -z -- 'src/*.h' 'src/*.cpp' 'apps/*.h' 'apps/*.cpp' 'tests/*.h' 'tests/*.cpp' \
  'bench/*.h' 'bench/*.cpp' 'sample/*.h' 'sample/*.cpp' |
  xargs -0 -n 40 -P "${JOBS:-$(nproc)}" clang-format --dry-run -Werror 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u || true)
if [[ -n $unformatted ]]; then
  echo "Not formatted (clang-format -i FILE):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  exit 1
fi
