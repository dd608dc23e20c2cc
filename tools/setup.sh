# What run.sh, test.sh and bench.sh share. Source it.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

step() { printf '==> %s\n' "$*" >&2; }

# How many jobs build and test at once.
jobs=${JOBS:-$(nproc)}

# help_from_comment "$@": when the first option asks for help, prints the comment at the top of the script that sources
# this one, which says how to use it, and ends there.
help_from_comment() {
  [[ ${1:-} == --help || ${1:-} == -h ]] || return 0
  awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
  exit 0
}

# Installs what packages.txt names that is missing; for PRESET=arm64 also what packages-arm64.txt names, after adding
# the arm64 architecture to dpkg.
install_packages() {
  local package missing=() sudo=() lists=("$root/packages.txt") update=0
  ((EUID == 0)) || sudo=(sudo)
  if [[ ${PRESET:-} == arm64 ]]; then
    lists+=("$root/packages-arm64.txt")
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      step "Adding the arm64 architecture"
      "${sudo[@]}" dpkg --add-architecture arm64
      update=1
    fi
  fi
  for package in $(sed 's/#.*//' "${lists[@]}"); do
    dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed || missing+=("$package")
  done
  ((${#missing[@]} || update)) || return 0
  # A Debian installed with a root password has no sudo.
  if ((EUID != 0)) && ! command -v sudo >/dev/null; then
    printf 'These packages are missing: %s\nInstall them as root (apt-get install), or run this as root once.\n' \
      "${missing[*]}" >&2
    exit 1
  fi

  "${sudo[@]}" apt-get update >&2
  ((${#missing[@]})) || return 0
  step "Installing ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2
}

# build PRESET TARGET...
build() {
  local preset=$1
  shift
  install_packages
  step "Building $* ($preset, $jobs jobs)"
  [[ -f $root/build/$preset/build.ninja ]] || cmake -S "$root" --preset "$preset" --log-level=WARNING >&2
  cmake --build "$root/build/$preset" --parallel "$jobs" --target "$@" >&2
}

export LSAN_OPTIONS="suppressions=$root/tools/leak_suppressions.txt:print_suppressions=0"
export TSAN_OPTIONS="suppressions=$root/tools/thread_suppressions.txt"
export UBSAN_OPTIONS=print_stacktrace=1
