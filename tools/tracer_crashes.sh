#!/usr/bin/env bash
# Reads what a ctest run left in its folder Testing/Temporary (LastTestsFailed.log and LastTest.log) and prints, one a
# line, each failed test whose only fault is the leak checker's own tracer crashing at the end of its process: the
# test's own output passed, and after it the log holds only "Tracer caught signal 11", "LeakSanitizer has encountered a
# fatal error" and its hints. It fails, naming them, when a failed test has any other fault (a failure, another report
# of a sanitizer, another crash, a test that did not run).
# Usage: tools/tracer_crashes.sh FOLDER, or tools/tracer_crashes.sh --self-test
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
  exit 0
fi

# classify LOG: prints "crashed NAME" for each test whose output ends with the tracer's crash, "other NAME" for the rest.
classify() {
  awk '
    function judge() {
      if (name == "") return
      print (passed && !failed && tracer && fatal && !other ? "crashed " : "other ") name
    }
    /^[0-9]+\/[0-9]+ Testing: / { judge(); name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name)
                                  inside = passed = failed = tracer = fatal = other = 0; next }
    /^Output:$/ { inside = 1; getline; next }
    /^<end of output>$/ { inside = 0; next }
    inside {
      if (/^\[  FAILED  \]/) failed = 1
      if (!passed) {
        if (/^\[  PASSED  \] /) passed = 1
        else if (/^==[0-9]+==/ || /runtime error: / || /^SUMMARY: /) other = 1
        next
      }
      # After the test passed, only the tracer crash may follow.
      # The tracer writes its line bare, without the process number that the other lines carry.
      if (/^Tracer caught signal 11: /) tracer = 1
      else if (/^==[0-9]+==LeakSanitizer has encountered a fatal error\.$/) fatal = 1
      else if (!/^==[0-9]+==HINT: / && !/^[[:space:]]*$/) other = 1
      next
    }
    END { judge() }
  ' "$1"
}

# select FOLDER: the failed tests whose tracer crashed, or a failure when another test failed otherwise.
select_crashed() {
  local folder=$1 name bad=0
  local -A verdicts=()
  local verdict
  while read -r verdict name; do verdicts[$name]=$verdict; done < <(classify "$folder/LastTest.log")
  while IFS= read -r name; do
    name=${name#*:}
    if [[ ${verdicts[$name]:-} == crashed ]]; then
      echo "$name"
    else
      echo "$name failed for another reason than the leak checker's tracer" >&2
      bad=1
    fi
  done <"$folder/LastTestsFailed.log"
  return "$bad"
}

self_test() {
  local folder
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' RETURN
  # entry NAME OUTPUT-LINE...: one test's section of the log.
  entry() {
    local name=$1
    shift
    printf '1/4 Testing: %s\n1/4 Test: %s\nOutput:\n----------------------------------------------------------\n' \
      "$name" "$name"
    printf '%s\n' "$@"
    printf '<end of output>\nTest time =   0.50 sec\n----------------------------------------------------------\n'
    printf 'Test Failed.\n"%s" end time: Dec 31 22:08 UTC\n\n' "$name"
  }
  local passed='[  PASSED  ] 1 test.' tracer='Tracer caught signal 11: addr=0x6df8 pc=0x7f sp=0x7e'
  local fatal='==11==LeakSanitizer has encountered a fatal error.' hint='==11==HINT: For debugging, try setting'
  {
    entry A.Passes "[ RUN      ] A.Passes" "$passed"
    entry A.Crashed "[ RUN      ] A.Crashed" "$passed" "$tracer" "$fatal" "$hint"
    entry A.Leaks "$passed" "$tracer" "$fatal" "==11==ERROR: LeakSanitizer: detected memory leaks"
    entry A.Fails "[  FAILED  ] A.Fails" "$tracer" "$fatal"
    entry A.Undefined "x.cpp:3: runtime error: signed integer overflow" "$passed" "$tracer" "$fatal"
    entry A.OtherSignal "$passed" "Tracer caught signal 7: addr=0x0" "$fatal"
    entry A.Segfault "$passed"
  } >"$folder/LastTest.log"
  local expected='other A.Passes
crashed A.Crashed
other A.Leaks
other A.Fails
other A.Undefined
other A.OtherSignal
other A.Segfault' said
  said=$(classify "$folder/LastTest.log")
  if [[ $said != "$expected" ]]; then
    printf 'tools/tracer_crashes.sh judged the sample log wrongly:\n%s\n' "$said" >&2
    return 1
  fi
  # Each other fault keeps the run red, and so does a test that did not run and left no output.
  local other
  for other in A.Leaks A.Fails A.Undefined A.OtherSignal A.Segfault A.NotBuilt; do
    printf '1:A.Crashed\n2:%s\n' "$other" >"$folder/LastTestsFailed.log"
    if select_crashed "$folder" >/dev/null 2>&1; then
      echo "tools/tracer_crashes.sh let $other pass" >&2
      return 1
    fi
  done
  printf '2:A.Crashed\n' >"$folder/LastTestsFailed.log"
  if ! said=$(select_crashed "$folder") || [[ $said != A.Crashed ]]; then
    printf 'tools/tracer_crashes.sh did not name the one test whose tracer crashed:\n%s\n' "$said" >&2
    return 1
  fi
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  select_crashed "${1:?Usage: tools/tracer_crashes.sh FOLDER}"
fi
