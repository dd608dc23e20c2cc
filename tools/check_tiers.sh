#!/usr/bin/env bash
# Fails when an include points to a higher tier, or when code outside the engine includes a third-party header.
set -euo pipefail
cd "$(dirname "$0")/../src"

grep -rnE '^#include' --include='*.h' --include='*.cpp' . | awk -F: '
  function tier(folder) {
    if (folder == "engine") return 0
    if (folder ~ /^(foundation|core|resources)$/) return 1
    if (folder ~ /^(editor|debug|packer)$/) return 3
    return folder == "app" ? 4 : 2
  }
  function refuse(why) { print "src/" substr($1, 3) ":" $2 ": " why ": " $3; failed = 1 }
  {
    split($1, from, "/")
    if (split($3, quoted, "\"") > 1) {
      split(quoted[2], to, "/")
      if (tier(to[1]) > tier(from[2])) refuse("includes a higher tier")
      else if ($1 ~ /^\.\/cutscene\/core\// && tier(to[1]) == 2 && quoted[2] !~ /^cutscene\/core\//)
        refuse("reaches the game past its interfaces")
    } else if (from[2] != "engine" && $3 !~ /<([a-z_]+|(glm|fmt|flatbuffers|sys|arpa|netinet)\/.*|(unistd|fcntl|netdb|malloc)\.h)>/) {
      refuse("only the engine includes third-party headers")
    }
  }
  END { exit failed }'
