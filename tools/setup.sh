# What run.sh, test.sh and bench.sh share. Source it.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

step() { printf '==> %s\n' "$*" >&2; }

install_packages() {
  local package missing=() sudo=()
  for package in $(sed 's/#.*//' "$root/packages.txt"); do
    dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  step "Installing ${missing[*]}"
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2
}

# build PRESET TARGET...
build() {
  local preset=$1
  shift
  install_packages
  step "Building $* ($preset)"
  [[ -f $root/build/$preset/build.ninja ]] || cmake -S "$root" --preset "$preset" --log-level=WARNING >&2
  cmake --build "$root/build/$preset" --parallel "$(nproc)" --target "$@" >&2
}

export LSAN_OPTIONS="suppressions=$root/tools/leak_suppressions.txt:print_suppressions=0"
export TSAN_OPTIONS="suppressions=$root/tools/thread_suppressions.txt"
export UBSAN_OPTIONS=print_stacktrace=1
