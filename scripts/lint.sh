#!/usr/bin/env bash
# The lint gates, run by `make lint` and by .ci/run: every C++ file formatted as .clang-format says,
# and clang-tidy's checks (.clang-tidy) clean over the program's sources, read through the compile
# database of the build folder given (build by default), one file per core at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-$(nproc)}

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing: configure and build first (make build)" >&2
  exit 1
fi

echo "lint: clang-format"
find src demo tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z \
  | xargs -0 clang-format --dry-run -Werror

echo "lint: clang-tidy, $jobs at a time"
# Each file's findings are printed whole when it fails; the count of warnings clang-tidy filtered
# out of Qt's headers is noise.
tidy_one='out=$(clang-tidy -p "$0" --quiet "$1" 2>&1) || { printf "%s\n" "$out" | grep -v "warnings\? generated\.$"; exit 1; }'
if ! find src demo -name '*.cpp' -print0 | sort -z | xargs -0 -P "$jobs" -n 1 bash -c "$tidy_one" "$build"; then
  echo "lint: clang-tidy found problems (above)" >&2
  exit 1
fi
echo "lint: clean"
