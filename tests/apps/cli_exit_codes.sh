#!/bin/sh
# The exit codes and messages of the command line: PROGRAM SOURCE_DIR.
set -u
program=$1
src=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect CODE TEXT -- ARGS...: runs the program, checks its exit code and that TEXT is in its output.
expect() {
  code=$1 text=$2
  shift 3
  output=$(${HALVORN_RUN:-} "$program" "$@" 2>&1)
  got=$?
  if [ "$got" -ne "$code" ]; then
    echo "FAIL: halvorn-ar $*: exit $got, expected $code"; echo "$output" | tail -3
    failures=$((failures + 1))
  elif ! printf '%s' "$output" | grep -qF -- "$text"; then
    echo "FAIL: halvorn-ar $*: no \"$text\" in:"; echo "$output" | tail -3
    failures=$((failures + 1))
  fi
}

printf '{"scene": "VazizuvIRScene", "path": [{"t": 0, "position": [0, 1.5, 0], "rotation": [0, 0, 0]}], "duration": 0.1,
  "expect": {"final_state": "Experience"}}' > "$scratch/unmet.json"
printf '{"scene": "VazizuvIRScene"' > "$scratch/broken.json"
touch "$scratch/a-file"

expect 0 "halvorn-ar " -- --version
expect 0 "halvorn-ar " -- -V
expect 0 "Exit codes:" -- --help
expect 2 "unknown command 'frobnicate'" -- frobnicate
expect 2 "'abc' is not a number" -- sim "$src/assets/scenarios/rack_new.json" --seconds abc
expect 2 "-1 must be more than 0" -- sim "$src/assets/scenarios/rack_new.json" --seconds -1
expect 2 "" -- sim
expect 3 "cannot read scenario" -- sim "$scratch/none.json"
expect 3 "broken.json" -- sim "$scratch/broken.json"
expect 3 "no such folder" -- sim "$src/assets/scenarios/rack_new.json" --assets "$scratch/none"
expect 4 "--screenshots" -- sim "$src/assets/scenarios/rack_new.json" --screenshots "$scratch/a-file/x"
expect 1 "FAIL  final state Experience" -- sim "$scratch/unmet.json"
expect 0 "wrote" -- patterns "$scratch/new/folder" -n 3
expect 0 "all 1 patterns match" -- patterns "$scratch/new/folder" -n 3 --check
expect 1 "missing" -- patterns "$scratch/new/folder" -n 4 --check
expect 3 "folder does not exist" -- patterns "$scratch/none" --check
expect 4 "is not a folder" -- patterns "$scratch/a-file" -n 1
expect 2 "use one of -n, -r and -a" -- patterns "$scratch/new/folder" -n 1 -a
expect 0 "2 pictures in" -- detector dataset "$scratch/pictures" -n 2
expect 4 "cannot create" -- detector dataset "$scratch/a-file/pictures" -n 1

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all exit codes as documented"
