#!/usr/bin/env bash
# Measures the line coverage of the tests and the tour, to find code that never runs. It sets no target.
# Writes build/coverage-report/html/ and build/coverage-report/files.txt (a line a source file, least covered first).
# JOBS is how many build jobs and tests run at once (the number of cores by default).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
help_from_comment "$@"

preset=coverage
build "$preset" all quorvel sample_content
dir=$root/build/$preset
find "$dir" -name '*.gcda' -delete
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
step "Testing ($preset)"
ctest --test-dir "$dir" --parallel "$jobs" --no-tests=error --output-on-failure || true
step "Touring ($preset)"
home=$(mktemp -d)
"$dir/bin/quorvel" --headless --tour --home "$home" --shots "$dir/shots" | grep '^tour' || true
rm -rf "$home"
step "Reporting"
out=$root/build/coverage-report
mkdir -p "$out"
lcov --capture --directory "$dir" --output-file "$out/all.info" --ignore-errors gcov,source,graph --quiet
lcov --extract "$out/all.info" "$root/src/*" "$root/apps/*" --output-file "$out/ours.info" --quiet
lcov --summary "$out/ours.info"
genhtml --quiet --output-directory "$out/html" "$out/ours.info"
# Per file: the share of lines run, the lines never run, the file.
awk -F'[:,]' -v root="$root/" '
  /^SF:/ { file = substr($0, 4); sub(root, "", file); lines[file] = 0; run[file] = 0 }
  /^DA:/ { lines[file]++; if ($3 > 0) run[file]++ }
  END { for (f in lines) if (lines[f]) printf "%5.1f%% %5d %s\n", 100 * run[f] / lines[f], lines[f] - run[f], f }
' "$out/ours.info" | sort -n > "$out/files.txt"
step "Least covered files: build/coverage-report/files.txt; pages: build/coverage-report/html/index.html"
