#!/usr/bin/env bash
# The arm64 build, its tests under emulation, and the stored formats across the two processors: the sample as packed on
# x86-64 must be what the arm64 programs read and write.
#
#   tools/arm64.sh        The whole suite: every arm64 test program; the sample's generator writes the same files on
#                         both processors; the arm64 packer turns the sample's source, as generated on x86-64, into the
#                         same bytes as the x86-64 packer; the arm64 client plays every leg of the tour on the game
#                         packed on x86-64.
#   tools/arm64.sh --ci   CI's share: the tests of the ground floor, of the readers and writers of the stored formats, of
#                         the launcher and of the Lua host; the tour's launcher, boot, terrain and cutscene legs on the
#                         game packed on x86-64.
#
# Options after these go to ctest. Figures are never taken here: an emulated one means nothing. JOBS is how many build
# jobs and tests run at once (the number of cores by default).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
help_from_comment "$@"

ci=0
if [[ ${1:-} == --ci ]]; then
  ci=1
  shift
fi
export PRESET=arm64
# Another processor's programs start through the emulator; on an arm64 machine they start as they are.
emulator=(qemu-aarch64 -L /)
[[ $(uname -m) != aarch64 ]] || emulator=()
# As in test.sh: the software renderer draws on one thread, with no shader cache in the user's home.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0} MESA_SHADER_CACHE_DISABLE=true

x86=$root/build/dev
arm=$root/build/arm64
# The programs of CI's share. None needs the sample generated and packed under emulation, which is slow there.
ci_tests=(foundation_tests core_tests engine_base_tests resource_manager_tests resource_pack_tests engine_assets_tests
  engine_reflect_tests engine_sound_tests stage_tests cutscene_tests navigation_tests ui_tests packer_tests
  launcher_tests engine_script_tests app_tests engine_platform_tests)

PRESET=dev build dev quorvel-pack sample_content
if ((ci)); then
  build arm64 "${ci_tests[@]}" quorvel
  labels=$(IFS='|' && echo "${ci_tests[*]}")
  # The case that calls every member that scripts reach is by far the longest under emulation, and the HTTP cases
  # time their servers' silences, which emulation stretches.
  set -- -L "^($labels)\$" -E '^(EveryMember\.CallsOfEveryKind|Http\.)' "$@"
  legs=launcher,boot,terrain,cutscene
else
  build arm64 all
  legs=
fi

step "Testing (arm64, under emulation)"
ctest --test-dir "$arm" --parallel "$jobs" --progress --output-on-failure --no-tests=error "$@"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ((!ci)); then
  # A stage's records draw new identities at random each time they are made, and a film is the video library's own
  # encoding of the same pictures, which its arm64 build makes differently.
  step "Comparing the sample as generated on the two processors"
  diff -r --exclude='*.mp4' -I '"guid": -\?[0-9]*' "$x86/sample/generated" "$arm/sample/generated"
  # Hence the source that is packed is the one generated on x86-64, with the public key that its game holds.
  step "Packing on arm64 the sample's source generated on x86-64"
  "${emulator[@]}" "$arm/bin/quorvel-pack" game "$x86/sample/source" "$scratch/game" \
    --public-key "$x86/sample/test_publisher.key.pub" >/dev/null
  # The deploy folder is published afterwards, with versions taken from the clock.
  diff -r --exclude=deploy "$x86/sample/game" "$scratch/game"
  rm -rf "$scratch/game"
fi

step "Playing the tour on arm64, on the game packed on x86-64"
"${emulator[@]}" "$arm/bin/quorvel" --headless --content "$x86/sample/game" --home "$scratch" \
  ${legs:+--legs "$legs"} --tour
