#!/usr/bin/env bash
# Types the commands of docs/guide.md as a newcomer would, in an empty folder, and with --readme those of README.md in
# a fresh clone of the checkout. See tools/try_docs.sh --help.
# shellcheck disable=SC2016 # the backticks in single quotes are the pages' own
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<EOF
Usage: tools/try_docs.sh [--programs FOLDER] [--readme]
Runs the commands of docs/guide.md in order in an empty folder, with the built programs on the path (FOLDER, or
build/\${PRESET:-release}/bin as the guide says), the game in a window and without one, and checks that each step
ends and says what the guide says it does. With --readme it first clones the checkout's last commit into a scratch
folder and runs the README's commands there as they stand (the first build, the tests, the tour, the editor and the
benchmarks, which takes an hour or more), then the guide's with the programs that the clone built. The windows open
on DISPLAY when it is set, else on an X server of its own.
Everything it makes goes when it ends.
EOF
}

programs=$root/build/${PRESET:-release}/bin
readme=0
while (($#)); do
  case $1 in
    --programs) programs=$(cd "$2" && pwd); shift ;;
    --readme) readme=1 ;;
    --help | -h) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
  shift
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-docs-XXXXXX")
server=
cleanup() {
  [[ -z $server ]] || kill "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  printf 'try_docs: %s\n' "$*" >&2
  exit 1
}
step() { printf '==> %s\n' "$*"; }

# The display for the windows: the caller's, or an X server of its own on a number it finds free.
display() {
  if [[ -n ${DISPLAY:-} ]]; then return; fi
  mkfifo "$scratch/display"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  server=$!
  local number
  read -r -t 60 number <"$scratch/display" || fail "the X server did not start: $(cat "$scratch/xvfb.log")"
  export DISPLAY=:$number
}

# blocks FILE: each fenced block of FILE as its language on a line, then its text ending in a NUL.
blocks() { awk '/^```/ { if (inside) { printf "%c", 0; inside = 0 } else { print substr($0, 4); inside = 1 }; next }
                inside { print }' "$1"; }

# expect LOG TEXT: fails unless LOG holds TEXT.
expect() { grep -qF -- "$2" "$1" || fail "'$2' was not printed: $(tail -n 20 "$1")"; }

# game_home CONTENT: the data folder that the sample's settings make the game in CONTENT play in, without --home: the
# product's name and eight digits of the MD5 of where the game lies.
game_home() { printf '%s/quorvel/quendrasil-%s' "$XDG_DATA_HOME" "$(printf %s "$(realpath -m "$1")" | md5sum | cut -c1-8)"; }

# waits PID SECONDS: the exit code of PID once it has ended within SECONDS, or a failure.
waits() {
  local pid=$1 limit=$2 code=0
  for ((tick = 0; tick < limit * 10; ++tick)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "a command did not end within $limit s"; }
  wait "$pid" || code=$?
  return "$code"
}

# until_printed LOG TEXT SECONDS PID: waits for TEXT in LOG while PID runs.
until_printed() {
  for ((tick = 0; tick < $3 * 10; ++tick)); do
    grep -qsF -- "$2" "$1" && return 0
    kill -0 "$4" 2>/dev/null || fail "it ended before printing '$2': $(tail -n 20 "$1")"
    sleep 0.1
  done
  fail "'$2' was not printed within $3 s: $(tail -n 20 "$1")"
}

try_guide() {
  local folder=$scratch/guide log
  mkdir -p "$folder"
  [[ -x $programs/quorvel && -x $programs/quorvel-pack && -x $programs/quorvel-sample ]] ||
    fail "$programs has no built programs"
  export PATH=$programs:$PATH
  # An empty data folder of the user's, so that the run is the first start of an installed game.
  export XDG_DATA_HOME=$scratch/data
  cd "$folder"

  # The prose gives the commands that start the game: in a window, then without a display.
  local window headless command
  window=$(grep -o '`quorvel --content game`' "$checkout/docs/guide.md" | head -n 1 | tr -d '`')
  headless=$(grep -o '`quorvel --content game --headless[^`]*`' "$checkout/docs/guide.md" | head -n 1 | tr -d '`')
  [[ -n $window && -n $headless ]] || fail "the guide no longer gives its two commands that start the game"

  step "The guide's commands, block by block"
  local language text count=0 file
  while IFS= read -r language && IFS= read -r -d '' text; do
    ((++count))
    if [[ $language == lua ]]; then
      # A script names its file on its first line, as "-- world/scripts/Init.lua: ..."; the first is the source's.
      file=source/scripts/Init.lua
      [[ $text =~ ^--\ ([^:[:space:]]+\.lua) ]] && file=${BASH_REMATCH[1]}
      printf '%s' "$text" >"$file"
    else
      log=$scratch/block-$count.log
      (set -e; eval "${text//QUORVEL/$checkout}") >"$log" 2>&1 || fail "block $count failed: $(tail -n 20 "$log")"
    fi
    # Version 1 is published and announced: it plays as the prose after the block says.
    if ((count == 4)); then
      step "$headless, with version 1 published"
      log=$scratch/published.log
      read -ra command <<<"$headless"
      "${command[@]}" >"$log" 2>&1 &
      waits $! 120 || fail "'$headless' failed after version 1 was published: $(tail -n 20 "$log")"
      expect "$log" "Hello from my game"
    fi
  done < <(blocks "$checkout/docs/guide.md")
  ((count == 8)) || fail "the guide has $count blocks, not the 8 this knows"

  # The game made of the sample's ground, characters and sounds.
  expect "$scratch/block-8.log" "The island is loaded, and a ranger stands on it"
  [[ -s world.png ]] || fail "the game of the sample's pieces saved no picture"
  if grep -E '^(error|warning|exception): ' "$scratch/block-8.log"; then
    fail "the game of the sample's pieces logged a problem"
  fi

  step "$headless"
  log=$scratch/headless.log
  read -ra command <<<"$headless"
  "${command[@]}" >"$log" 2>&1 &
  waits $! 120 || fail "'$headless' failed: $(tail -n 20 "$log")"
  expect "$log" "Installed version 2 from the deploy folder $folder/game/deploy; the game was packed as version 1"
  expect "$log" "Hello from the patched game"
  expect "$log" "The whole log of this run is in $(game_home game)/logs/quorvel.log"

  # The loop of the guide's last section: the script edited again, seen at the next start with no packing.
  local loop
  loop=$(grep -o '`quorvel --content game --source source`' "$checkout/docs/guide.md" | head -n 1 | tr -d '`')
  [[ -n $loop ]] || fail "the guide no longer gives the command that reads the scripts from the source"
  sed -i 's/the patched game/the edited game/' source/scripts/Init.lua
  step "$loop --headless --frames 30, after an edit"
  log=$scratch/loop.log
  read -ra command <<<"$loop --headless --frames 30"
  "${command[@]}" >"$log" 2>&1 &
  waits $! 60 || fail "'$loop' failed: $(tail -n 20 "$log")"
  expect "$log" "Hello from the edited game"

  display
  # Ended as the guide says, with Ctrl+C in the terminal.
  step "$window, then Ctrl+C"
  log=$scratch/window.log
  # Lines as a terminal gets them, one at a time.
  read -ra command <<<"$window"
  stdbuf -oL "${command[@]}" >"$log" 2>&1 &
  local pid=$!
  # Without --source, the installed game as it was patched.
  until_printed "$log" "Hello from the patched game" 120 "$pid"
  local window_id
  window_id=$(xdotool search --sync --name '^Quorvel$' | head -n 1)
  [[ -n $window_id ]] || fail "the game opened no window"
  kill -INT "$pid"
  waits "$pid" 60 || fail "the game in a window did not end well on Ctrl+C: $(tail -n 20 "$log")"
  expect "$log" "The whole log of this run is in"
  cd "$checkout"
}

# The README's commands, in a clone that has never been built. The game and the editor open in a window: the game is
# left with Escape, as its controls say, and the editor with Ctrl+C.
try_readme() {
  local clone=$scratch/clone log pid window_id
  export XDG_DATA_HOME=$scratch/readme-data
  git clone --quiet --no-hardlinks "$root" "$clone"
  cd "$clone"
  local commands
  commands=$(blocks README.md | tr '\0' '\n' | grep -E '^\./' | sed 's/ *#.*//')
  [[ $commands == $'./run.sh\n./test.sh\n./run.sh --headless --tour --shots build/shots\n./run.sh --editor\n./bench.sh' ]] ||
    fail "the README's commands are not the five this knows: $commands"
  display

  step "./run.sh, then Escape"
  log=$scratch/run.log
  stdbuf -oL ./run.sh >"$log" 2>&1 &
  pid=$!
  # The game plays once the launcher has handed over.
  local home
  home=$(game_home build/release/sample/game)
  until_printed "$home/logs/quorvel.log" "GameInit" 3600 "$pid"
  sleep 10
  # Keys go to the window under the pointer.
  window_id=$(xdotool search --sync --name '^Quorvel$' | head -n 1)
  xdotool mousemove --window "$window_id" 100 100 key Escape
  waits "$pid" 60 || fail "./run.sh did not end well on Escape: $(tail -n 20 "$log")"
  expect "$log" "The whole log of this run is in"

  step "./test.sh"
  ./test.sh >"$scratch/test.log" 2>&1 || fail "./test.sh failed: $(tail -n 40 "$scratch/test.log")"

  step "./run.sh --headless --tour --shots build/shots"
  log=$scratch/tour.log
  ./run.sh --headless --tour --shots build/shots >"$log" 2>&1 || fail "the tour failed: $(grep FAILED "$log")"
  ls build/shots/*.png >/dev/null || fail "the tour saved no picture"

  step "./run.sh --editor, then Ctrl+C"
  log=$scratch/editor.log
  stdbuf -oL ./run.sh --editor >"$log" 2>&1 &
  pid=$!
  xdotool search --sync --name '^Quorvel editor$' >/dev/null
  sleep 10
  kill -INT "$pid"
  waits "$pid" 60 || fail "the editor did not end well on Ctrl+C: $(tail -n 20 "$log")"

  step "./bench.sh"
  ./bench.sh >"$scratch/bench.log" 2>&1 || fail "./bench.sh failed: $(tail -n 40 "$scratch/bench.log")"
  cd "$root"
}

checkout=$root
if ((readme)); then
  try_readme
  step "The README's commands all ran"
  # The guide's, with the programs that the clone's first run built.
  checkout=$scratch/clone
  programs=$checkout/build/release/bin
fi
try_guide
step "The guide's commands all ran"
