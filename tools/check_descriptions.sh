#!/usr/bin/env bash
# Fails when a folder's register.cpp describes a class itself, when a describe*.cpp file exists to gather descriptions,
# or when a describe*.h header is more than a named helper shared by several descriptions. A class describes its
# members in its own source, declared in its own header; a folder's Register...() only calls those descriptions, in a
# fixed order: a base comes before what derives from it, and the scripts' surface lists the classes in that order.
# Usage: tools/check_descriptions.sh
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
  exit 0
fi
cd "$(dirname "$0")/../src"

# The value types of engine/base lie below the reflection, which therefore describes them itself.
found=$(grep -rnE '\.(Class|Struct|Enum|StaticClass|Extend)[[:space:]]*[<(]|^void Describe[A-Za-z0-9_]*\(' \
  --include=register.cpp . | grep -v '^\./engine/reflect/register\.cpp:' || true)
if [[ -n $found ]]; then
  echo "A register.cpp describes a class; move the description into the class's own source:" >&2
  sed 's|^\./|  src/|' <<<"$found" >&2
  exit 1
fi

# A class describes itself in its own source, so no describe*.cpp file gathers descriptions.
gathering=$(find . -name 'describe*.cpp' | sed 's|^\./||' | sort)
if [[ -n $gathering ]]; then
  echo "A describe*.cpp file gathers descriptions; move each into the source of the header that declares its class:" >&2
  sed 's|^|  src/|' <<<"$gathering" >&2
  exit 1
fi

# A describe*.h header holds only templates that the descriptions of several classes share. Each is named here, says
# so in its first line, is included by at least two sources, and declares no class's description: that belongs in
# the header of the class.
helpers=(
  engine/render/assets/describe_property_values.h # the values of property blocks and materials
  engine/scene/describe_searches.h                # the component searches of scene objects and components
  engine/widgets/events/describe_event.h          # the widget events of the engine's and the UI's controls
  graphics/post/describe_effect.h                 # the post effects that the factory makes by name
  stage/records/describe_records.h                # the fields and panel keys of the record families
  ui/graphics/describe_forwarded.h                # the UI wrappers of the engine's graphics
  world/materials/describe_material_values.h      # the material values of renderers, skins and models
)
marker='// Description helpers shared by '
failures=()
while IFS= read -r header; do
  [[ -n $header ]] || continue
  if ! printf '%s\n' "${helpers[@]}" | grep -qxF "$header"; then
    failures+=("src/$header: not a known helper header; move its descriptions beside their classes, or name it here")
    continue
  fi
  [[ $(head -n 1 "$header") == "$marker"* ]] || failures+=("src/$header: its first line does not start with '$marker'")
  users=$(grep -rlF --include='*.cpp' "#include \"$header\"" . | wc -l)
  ((users >= 2)) || failures+=("src/$header: included by $users source(s); a helper that one source uses belongs in it")
  declared=$(awk '/^(inline +)?void Describe[A-Za-z0-9_]*\(reflect::Registry&/ && previous !~ /^template/ {
                    print FNR ": " $0 } { previous = $0 }' "$header")
  [[ -z $declared ]] || failures+=("src/$header: describes a class; declare that beside the class: $declared")
done < <(find . -name 'describe*.h' | sed 's|^\./||' | sort)
for header in "${helpers[@]}"; do
  [[ -f $header ]] || failures+=("src/$header: named as a helper header but missing")
done
if ((${#failures[@]})); then
  echo "A describe*.h header is not a shared helper:" >&2
  printf '  %s\n' "${failures[@]}" >&2
  exit 1
fi
