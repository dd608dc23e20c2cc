#!/usr/bin/env bash
# Reads the log of a ctest run (Testing/Temporary/LastTest.log) and prints, one a line, each failed test whose only
# fault is the leak checker's own tracer crashing at the end of its process: the test's own output passed, and after it
# the log holds only "Tracer caught signal 11", "LeakSanitizer has encountered a fatal error" and its hints. It fails,
# naming them, when a failed test has any other fault (a failure, another report of a sanitizer, another crash).
# Usage: tools/tracer_crashes.sh LOG, or tools/tracer_crashes.sh --self-test
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
  exit 0
fi

# classify LOG: prints "crashed NAME" or "failed NAME" for each test that did not pass.
classify() {
  awk '
    function judge() {
      if (name == "" || status == "Test Passed.") return
      crashed = passed && !failed && tracer && fatal && !other
      print (crashed ? "crashed " : "failed ") name
    }
    /^[0-9]+\/[0-9]+ Testing: / { judge(); name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name)
                                  inside = passed = failed = tracer = fatal = other = 0; status = ""; next }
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
      if (/^==[0-9]+==Tracer caught signal 11: /) tracer = 1
      else if (/^==[0-9]+==LeakSanitizer has encountered a fatal error\.$/) fatal = 1
      else if (!/^==[0-9]+==HINT: / && !/^[[:space:]]*$/) other = 1
      next
    }
    /^Test (Passed|Failed)/ { status = $0 }
    END { judge() }
  ' "$1"
}

# select LOG: the tests whose tracer crashed, or a failure when another test failed otherwise.
select_crashed() {
  local verdict name bad=0
  while read -r verdict name; do
    if [[ $verdict == crashed ]]; then
      echo "$name"
    else
      echo "$name failed for another reason than the leak checker's tracer" >&2
      bad=1
    fi
  done < <(classify "$1")
  return "$bad"
}

self_test() {
  local log
  log=$(mktemp)
  trap 'rm -f "$log"' RETURN
  # entry NAME STATUS OUTPUT-LINE...: one test's section of the log.
  entry() {
    local name=$1 status=$2
    shift 2
    printf '1/4 Testing: %s\n1/4 Test: %s\nOutput:\n----------------------------------------------------------\n' \
      "$name" "$name"
    printf '%s\n' "$@"
    printf '<end of output>\nTest time =   0.50 sec\n----------------------------------------------------------\n'
    printf '%s\n"%s" end time: Dec 31 22:08 UTC\n\n' "$status" "$name"
  }
  local passed='[  PASSED  ] 1 test.' tracer='==12==Tracer caught signal 11: addr=0x0 pc=0x7f sp=0x7e'
  local fatal='==11==LeakSanitizer has encountered a fatal error.' hint='==11==HINT: For debugging, try setting'
  {
    entry A.Passes "Test Passed." "[ RUN      ] A.Passes" "$passed"
    entry A.Crashed "Test Failed." "[ RUN      ] A.Crashed" "$passed" "$tracer" "$fatal" "$hint"
    entry A.Leaks "Test Failed." "$passed" "$tracer" "$fatal" "==11==ERROR: LeakSanitizer: detected memory leaks"
    entry A.Fails "Test Failed." "[  FAILED  ] A.Fails" "$tracer" "$fatal"
    entry A.Undefined "Test Failed." "x.cpp:3: runtime error: signed integer overflow" "$passed" "$tracer" "$fatal"
    entry A.OtherSignal "Test Failed." "$passed" "==12==Tracer caught signal 7: addr=0x0" "$fatal"
    entry A.Segfault "***Exception: SegFault" "$passed"
  } >"$log"
  local expected='crashed A.Crashed
failed A.Leaks
failed A.Fails
failed A.Undefined
failed A.OtherSignal
failed A.Segfault' said
  said=$(classify "$log")
  if [[ $said != "$expected" ]]; then
    printf 'tools/tracer_crashes.sh judged the sample log wrongly:\n%s\n' "$said" >&2
    return 1
  fi
  if select_crashed "$log" >/dev/null 2>&1; then
    echo "tools/tracer_crashes.sh let other faults pass" >&2
    return 1
  fi
  {
    entry A.Passes "Test Passed." "$passed"
    entry A.Crashed "Test Failed." "$passed" "$tracer" "$fatal" "$hint"
  } >"$log"
  if ! said=$(select_crashed "$log") || [[ $said != A.Crashed ]]; then
    printf 'tools/tracer_crashes.sh did not name the one test whose tracer crashed:\n%s\n' "$said" >&2
    return 1
  fi
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  select_crashed "${1:?Usage: tools/tracer_crashes.sh LOG}"
fi
