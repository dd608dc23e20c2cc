#!/usr/bin/env bash
# Builds and runs the tests, and checks the floors. Options go to ctest: ./test.sh -L stage
# PRESET chooses another build than "dev": asan, tsan for the tests of threaded code, or arm64 (run under emulation).
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"

preset=${PRESET:-dev}
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  cat <<EOF
Usage: ./test.sh [CTEST-OPTION...]
Installs the packages that are missing, checks the floors, the class descriptions, the formatting and the scripts'
help, builds, lints the sources changed since main and runs the tests. Options go to ctest, as in
./test.sh -R StreamingTest or ./test.sh -L stage_tests (ctest --help lists them).
PRESET chooses the build: dev (the default), asan, tsan (the programs of threaded code only) or arm64 (run under
emulation). JOBS is how many build jobs and tests run at once (the number of cores by default; the linter reads 3
files at once unless JOBS says otherwise).
EOF
  exit 0
fi
# The checks below need the formatter and the linter, so the packages come first.
install_packages
step "Checking the floors"
"$root/tools/check_tiers.sh" --self-test
"$root/tools/check_tiers.sh"
step "Checking that each class describes itself"
"$root/tools/check_descriptions.sh"
step "Checking the formatting"
"$root/tools/check_format.sh"
step "Checking that each script's --help only helps"
"$root/tools/check_help.sh"
"$root/tools/tracer_crashes.sh" --self-test
# The thread sanitizer checks the programs whose code runs on more than one thread, and only those.
if [[ $preset == tsan ]]; then
  build "$preset" threaded_tests
  set -- -L threaded "$@"
elif [[ $preset == dev ]]; then
  # The benchmarks are built here too, though only bench.sh runs them, so that a change that breaks one is seen.
  build "$preset" all benches
else
  build "$preset" all
fi
# clang-tidy takes most of an hour over every source, so here it reads only the sources that differ from where this
# branch left main (a changed header brings the source of the same name); `tools/lint.sh` alone reads them all.
if [[ $preset == dev ]]; then
  step "Linting the sources changed since main"
  "$root/tools/lint.sh" --changed-since main
fi
# The software renderer draws on one thread in each test: the tests run side by side already, and the leak checker
# stops every thread of a process at its end, which is less fragile with fewer of them.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# Nor does it keep a shader cache in the user's home, whose writer thread may still run when a test ends.
export MESA_SHADER_CACHE_DISABLE=true
step "Testing ($preset)"
tests=(ctest --test-dir "$root/build/$preset" --parallel "$jobs" --progress --output-on-failure --no-tests=error)
[[ $preset == asan ]] || exec "${tests[@]}" "$@"
"${tests[@]}" "$@" && exit 0
# A net, which tools/setup.sh's leak options should leave unused: a test whose leak checker's tracer crashed at its
# process's end after it passed, and only such a test, runs once more; any other fault (a failure, a report, another
# crash) stays red.
crashed=$("$root/tools/tracer_crashes.sh" "$root/build/$preset/Testing/Temporary") || exit 1
[[ -n $crashed ]] || exit 1
step "Running again what passed but whose leak checker crashed at its end: ${crashed//$'\n'/, }"
"${tests[@]}" -R "^($(sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$crashed" | paste -sd '|'))\$"
