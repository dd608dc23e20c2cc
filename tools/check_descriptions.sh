#!/usr/bin/env bash
# Fails when a folder's register.cpp describes a class itself, or when a describe*.cpp file gathers the descriptions
# of classes that are declared elsewhere. A class describes its members in its own source; a folder's Register...()
# only calls those descriptions, in a fixed order: a base comes before what derives from it, and the scripts' surface
# lists the classes in that order.
set -euo pipefail
cd "$(dirname "$0")/../src"

# The value types of engine/base lie below the reflection, which therefore describes them itself.
found=$(grep -rnE '\.(Class|Struct|Enum|StaticClass|Extend)[[:space:]]*[<(]|^void Describe[A-Za-z0-9_]*\(' \
  --include=register.cpp . | grep -v '^\./engine/reflect/register\.cpp:' || true)
if [[ -n $found ]]; then
  echo "A register.cpp describes a class; move the description into the class's own source:" >&2
  sed 's|^\./|  src/|' <<<"$found" >&2
  exit 1
fi

# Gathering files that still describe classes of other headers. They are to be split like the rest; this list only
# shrinks, and a gathering file that is not on it fails.
pending=(
)
gathering=$(find . -name 'describe*.cpp' | sed 's|^\./||' | sort)
for file in "${pending[@]}"; do gathering=$(grep -vxF "$file" <<<"$gathering" || true); done
if [[ -n $gathering ]]; then
  echo "A describe*.cpp file gathers descriptions; move each into the source of the header that declares its class:" >&2
  sed 's|^|  src/|' <<<"$gathering" >&2
  exit 1
fi
