#!/usr/bin/env bash
# Measures the line coverage of the tests and the tour, to find code that never runs. It sets no target.
# Writes build/coverage/index.html and build/coverage/files.txt (one line a source file, least covered first).
set -euo pipefail
source "$(dirname "$0")/setup.sh"

preset=coverage
build "$preset" all quorvel sample_content
dir=$root/build/$preset
find "$dir" -name '*.gcda' -delete
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
step "Testing ($preset)"
ctest --test-dir "$dir" --parallel "$(nproc)" --no-tests=error --output-on-failure || true
step "Touring ($preset)"
home=$(mktemp -d)
"$dir/bin/quorvel" --headless --tour --home "$home" --shots "$dir/shots" | grep '^tour' || true
rm -rf "$home"
step "Reporting"
mkdir -p "$root/build/coverage"
gcovr --root "$root" --object-directory "$dir" --filter "$root/src/" --filter "$root/apps/" \
  --gcov-ignore-parse-errors --print-summary -j "$(nproc)" \
  --html-details "$root/build/coverage/index.html" --csv "$root/build/coverage/files.csv"
# Per-file lines: percentage, lines not run, file.
awk -F, 'NR > 1 && $2 > 0 { printf "%5.1f%% %5d %s\n", 100 * $3 / $2, $2 - $3, $1 }' "$root/build/coverage/files.csv" |
  sort -n > "$root/build/coverage/files.txt"
step "Least covered files: build/coverage/files.txt"
