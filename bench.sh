#!/usr/bin/env bash
# Builds for release and prints each figure as "figure NAME VALUE".
# ./bench.sh [NAME...] runs only the benchmarks with those names (the folders of bench/) or figures.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"

# The benchmarks that the CMakeLists.txt files below the given folders declare.
benches_in() { find "$@" -name CMakeLists.txt -exec sed -n 's/^quorvel_bench(\([a-z0-9_]*\).*/\1_bench/p' {} +; }

# The figures that the benchmarks below the given folders print.
figures_in() { grep -rhoE 'Figure\("[a-z0-9_]+"' "$@" | sed 's/^Figure("//; s/"$//' | sort -u; }

if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  cat <<EOF
Usage: ./bench.sh [NAME...]
Builds for release, runs the benchmarks and prints each figure as "figure NAME VALUE". A NAME is a benchmark (a folder
of bench/) or a figure, and runs only the benchmark that holds it; with no NAME every benchmark runs.
JOBS is how many build jobs run at once (the number of cores by default).

Benchmarks: $(grep -l '^quorvel_bench' "$root"/bench/*/CMakeLists.txt | xargs -n1 dirname | xargs -n1 basename | paste -sd ' ')

Figures:
$(figures_in "$root/bench" | paste -sd ' ' | fold -s -w 116 | sed 's/^/  /')
EOF
  exit 0
fi

folders=()
for name in "$@"; do
  if [[ -d $root/bench/$name ]]; then
    folders+=("$root/bench/$name")
  elif source_file=$(grep -rlF "\"$name\"" "$root/bench"); then
    folders+=("$(dirname "${source_file%%$'\n'*}")")
  else
    echo "bench.sh: there is no benchmark or figure named '$name'" >&2
    exit 2
  fi
done

mapfile -t benches < <(benches_in "${folders[@]:-$root/bench}" | sort -u)
build release "${benches[@]}"
for bench in "${benches[@]}"; do
  step "Running $bench"
  "$root/build/release/bin/$bench" | grep --line-buffered '^figure '
done
