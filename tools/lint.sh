#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the project's sources, as the build compiles them.
#   tools/lint.sh                  every source in the build's compile_commands.json
#   tools/lint.sh FILE|FOLDER...   only those sources (folders are taken whole)
#   tools/lint.sh --changed-since BRANCH
#                                  only the sources that differ from where HEAD left BRANCH, committed or not;
#                                  a changed header brings the source of the same name
# PRESET chooses the build (default "dev"); JOBS how many files are read at once (default 3).
# Exits non-zero when any finding is reported; the findings go to stdout, one "file:line:col: ..." line each.
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
  exit 0
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${PRESET:-dev}
jobs=${JOBS:-3}
database=$root/build/$preset/compile_commands.json
tidy=$(command -v clang-tidy-14 || command -v clang-tidy) || { echo "lint: clang-tidy is not installed" >&2; exit 2; }
[[ -f $database ]] || { echo "lint: no $database; configure the $preset build first" >&2; exit 2; }

changed=0
if [[ ${1:-} == --changed-since ]]; then
  (($# == 2)) || { echo "lint: --changed-since takes one branch" >&2; exit 2; }
  changed=1 branch=$2
  since=$(git -C "$root" merge-base HEAD "$branch" 2>/dev/null ||
    git -C "$root" merge-base HEAD "origin/$branch" 2>/dev/null) ||
    { echo "lint: no branch $branch to compare with; nothing read" >&2; exit 0; }
  set --
  while IFS= read -r file; do
    case $file in
      src/* | apps/* | tests/* | bench/* | sample/*) ;;
      *) continue ;;
    esac
    case $file in
      *.cpp) [[ -f $root/$file ]] && set -- "$@" "$root/$file" ;;
      *.h) [[ -f $root/${file%.h}.cpp ]] && set -- "$@" "$root/${file%.h}.cpp" ;;
    esac
  done < <(git -C "$root" diff --name-only "$since" -- && git -C "$root" ls-files --others --exclude-standard)
  (($#)) || { echo "lint: no source changed since $branch" >&2; exit 0; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The build precompiles a header with GCC, whose output clang cannot read. Each command is rewritten to include a
# plain copy of that header instead (so sources see what they see in the build), and GCC-only warning flags are
# neither errors nor complaints here. The precompiling commands themselves are dropped.
python3 - "$database" "$work" "$root" "$@" <<'EOF'
import json, os, shlex, shutil, sys
database, work, root, wanted = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
wanted = [os.path.realpath(w) for w in wanted]
copies = {}
def plain_copy(header):
    if header not in copies:
        target = os.path.join(work, "pch%d.hxx" % len(copies))
        shutil.copyfile(header, target)
        copies[header] = target
    return copies[header]
def chosen(path):
    if not wanted:
        return True
    return any(path == w or path.startswith(w + os.sep) for w in wanted)
entries, files = [], []
for entry in json.load(open(database)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(root + os.sep) or path.startswith(os.path.join(root, "build") + os.sep):
        continue  # generated sources and the precompiling commands
    if not chosen(path):
        continue
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, i = [], 0
    while i < len(args):
        a = args[i]
        if a == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
            out += ["-include", plain_copy(args[i + 1])]
            i += 2
            continue
        if a in ("-Werror", "-Winvalid-pch"):
            i += 1
            continue
        out.append(a)
        i += 1
    out.insert(1, "-Wno-unknown-warning-option")
    # The object slot tables (millions of entries) are initialised as constants; clang's default budget for
    # constant evaluation is below GCC's, which this sets.
    out.insert(1, "-fconstexpr-steps=33554432")
    entries.append({"directory": entry["directory"], "file": path, "arguments": out})
    files.append(path)
json.dump(entries, open(os.path.join(work, "compile_commands.json"), "w"))
open(os.path.join(work, "files"), "w").write("".join(f + "\n" for f in sorted(set(files))))
EOF

count=$(wc -l <"$work/files")
if ((!count)); then
  ((changed)) && { echo "lint: no changed source is compiled" >&2; exit 0; }
  echo "lint: no sources chosen" >&2
  exit 2
fi
echo "lint: $count sources, $jobs at a time" >&2
# Each file's report is written whole, so the reports of files read side by side do not interleave.
status=0
xargs -a "$work/files" -d '\n' -P "$jobs" -n 1 sh -c \
  'out=$("$0" -p "$1" --quiet "$2" 2>/dev/null) || { printf "%s\n" "$out"; exit 1; }' "$tidy" "$work" || status=1
exit $status
