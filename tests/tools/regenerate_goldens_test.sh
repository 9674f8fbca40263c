#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/regenerate-goldens.sh on a scratch copy of the golden folder, through the tests of
# the build this runs in (a scratch test folder that points at them, so that the inner ctest
# keeps its log apart from the run this test is part of):
# - a corrupted golden file is restored by regenerating what its test writes;
# - a pattern that matches no test, or a build without tests, fails the script and leaves
#   the golden files alone.
# tests/tools/regenerate_goldens_test.sh REPOSITORY BUILD_DIR
set -euo pipefail
repo=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
script=$repo/tools/regenerate-goldens.sh
real=$repo/tests/golden/app/start.screen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$repo/tests/golden" "$scratch/golden"
mkdir "$scratch/with-tests" "$scratch/without-tests"
echo "subdirs(\"$build/tests\")" >"$scratch/with-tests/CTestTestfile.cmake"
touch "$scratch/without-tests/CTestTestfile.cmake"
before=$(stat -c '%Y %s' "$real")
status=0
fail() {
  echo "FAIL: $1"
  status=1
}
regenerate() {  # BUILD_DIR TEST_PATTERN
  VEKTARIS_GOLDEN_BUILT=1 VEKTARIS_GOLDEN_DIR=$scratch/golden VEKTARIS_GOLDEN_TESTS=$2 \
    VEKTARIS_JOBS=1 "$script" "$1" >"$scratch/out" 2>&1
}

copy=$scratch/golden/app/start.screen
printf 'corrupted\n' >>"$copy"
if ! regenerate "$scratch/with-tests" '^InputForm\.StartScreen$'; then
  cat "$scratch/out"
  fail "the script fails on a corrupted golden file"
elif ! cmp -s "$copy" "$real"; then
  fail "the corrupted golden file is not restored"
fi

for case in "with-tests|^NoSuchTest\$" "without-tests|"; do
  dir=${case%%|*}
  printf 'corrupted\n' >>"$copy"
  saved=$(cat "$copy")
  if regenerate "$scratch/$dir" "${case#*|}"; then
    cat "$scratch/out"
    fail "the script succeeds finding no test ($dir, pattern '${case#*|}')"
  elif [ "$(cat "$copy")" != "$saved" ]; then
    fail "the golden file changed though no test ran ($dir)"
  fi
  cp "$real" "$copy"
done

[ "$(stat -c '%Y %s' "$real")" = "$before" ] || fail "the golden file in the source tree was written"
[ "$status" -eq 0 ] && echo "the script restores a corrupted golden file and fails with no tests"
exit "$status"
