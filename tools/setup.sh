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

# install_packages [--all]: installs what packages.txt names that is missing; for PRESET=arm64 also what
# packages-arm64.txt names, after adding the arm64 architecture to dpkg. With --all it takes both lists whatever the
# preset and brings every package they name to the version that the archive offers now, installed or not, so that a
# run tests one state of the machine: an arm64 library and its x86-64 twin must have one version, so installing the
# arm64 one later would upgrade the libraries that the first legs loaded.
install_packages() {
  local package missing=() sudo=() lists=("$root/packages.txt") update=0 all=0
  [[ ${1:-} != --all ]] || all=1
  ((EUID == 0)) || sudo=(sudo)
  if [[ ${PRESET:-} == arm64 ]] || ((all)); then
    lists+=("$root/packages-arm64.txt")
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      step "Adding the arm64 architecture"
      "${sudo[@]}" dpkg --add-architecture arm64
      update=1
    fi
  fi
  for package in $(sed 's/#.*//' "${lists[@]}"); do
    if ((all)) || ! dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed; then
      missing+=("$package")
    fi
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
  if ((all)); then
    step "Installing every package of packages.txt and packages-arm64.txt at the archive's version"
  else
    step "Installing ${missing[*]}"
  fi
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

# The leak checker's tracer can die scanning a range of a thread's dynamic TLS that it learned by intercepting
# __tls_get_addr, after the test has passed, where the process's layout and the libraries' versions put one. Without
# the interception it still finds those blocks, which are allocations themselves, through the pointers that hold them.
export LSAN_OPTIONS="suppressions=$root/tools/leak_suppressions.txt:print_suppressions=0:intercept_tls_get_addr=0"
export TSAN_OPTIONS="suppressions=$root/tools/thread_suppressions.txt"
export UBSAN_OPTIONS=print_stacktrace=1
