#!/usr/bin/env bash
# Fails when an include points to a folder on a higher floor, when code outside the engine includes a third-party
# header, or when cutscene/core reaches the game past its interfaces. Each folder of src/ stands on a floor of its own,
# in the order of the list below, and includes only itself and folders on lower floors, in headers as in sources.
# tools/check_tiers.sh [SRC] checks SRC (src/ by default); tools/check_tiers.sh --self-test plants includes in a scratch
# tree and shows that those that run up are refused and those that run down pass.
set -euo pipefail

# Lowest first: the engine (tier 0), the ground floor (tier 1), the game's services (tier 2), the tools (tier 3) and
# the one place that wires everything (tier 4). docs/architecture.md says what each folder is for.
floors=(
  engine
  foundation core resources
  sdk audio animation world camera graphics stage scene navigation ui actions launcher cutscene
  debug packer editor
  app
)

check() (
  cd "$1"
  grep -rnE '^#include' --include='*.h' --include='*.cpp' . | awk -F: -v floors="${floors[*]}" '
    function refuse(why) { print "src/" substr($1, 3) ":" $2 ": " why ": " $3; failed = 1 }
    BEGIN { n = split(floors, list, " "); for (i = 1; i <= n; i++) floor[list[i]] = i }
    {
      split($1, from, "/")
      if (!(from[2] in floor)) { refuse("lies in a folder that has no floor"); next }
      if (split($3, quoted, "\"") > 1) {
        split(quoted[2], to, "/")
        if (!(to[1] in floor)) refuse("includes a folder that has no floor")
        else if (floor[to[1]] > floor[from[2]]) refuse("includes a folder on a higher floor")
        else if ($1 ~ /^\.\/cutscene\/core\// && floor[to[1]] > floor["resources"] && quoted[2] !~ /^cutscene\/core\//)
          refuse("reaches the game past its interfaces")
      } else if (from[2] != "engine" &&
                 $3 !~ /<([a-z_]+|(glm|fmt|flatbuffers|sys|arpa|netinet)\/.*|(unistd|fcntl|netdb|malloc)\.h)>/) {
        refuse("only the engine includes third-party headers")
      }
    }
    END { exit failed }'
)

# plant FILE INCLUDE...: writes FILE in the scratch tree with those includes.
plant() {
  local file=$scratch/$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '#include "%s"\n' "$@" >"$file"
}

self_test() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  # Includes that run down, or stay in their folder, pass.
  plant core/lua_host.cpp foundation/console.h core/lua_host.h
  plant actions/effect.h world/models/model.h animation/animator.h
  plant scene/view.cpp stage/stage_data.h graphics/shader.h
  plant app/main.cpp editor/editor.h cutscene/core/clip.h
  check "$scratch" || { echo "check_tiers: the self-test refused includes that run down" >&2; exit 1; }
  # Each include that runs up is refused on its own: on the ground floor, among the services, from a service to a
  # tool, and from the stage to the scene, in sources and in headers.
  local up refused=0
  local -a ups=("foundation/pool.h core/console.h" "core/lua_host.cpp resources/resource_manager.h"
    "world/models/model.h actions/effect.h" "audio/sound.cpp ui/widget.h" "stage/stage_data.cpp scene/view.h"
    "graphics/shader.h debug/profiler.h")
  for up in "${ups[@]}"; do
    read -r file include <<<"$up"
    mkdir -p "$(dirname "$scratch/$file")"
    cp "$scratch/$file" "$scratch/$file.kept" 2>/dev/null || : >"$scratch/$file.kept"
    printf '#include "%s"\n' "$include" >>"$scratch/$file"
    if check "$scratch" >/dev/null; then
      echo "check_tiers: the self-test planted $include in $file, and it passed" >&2
      exit 1
    fi
    mv "$scratch/$file.kept" "$scratch/$file"
    refused=$((refused + 1))
  done
  echo "check_tiers: each of the $refused includes planted running up was refused; those running down passed"
}

if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
elif [[ ${1:-} == --self-test ]]; then
  self_test
else
  check "${1:-$(dirname "$0")/../src}"
fi
