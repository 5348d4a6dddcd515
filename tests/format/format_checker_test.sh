#!/bin/sh
# The format check on small trees of its own, one source each: it must fail
# on a line laid out otherwise than .clang-format says, in any source ending,
# and pass a formatted tree and a fixture that keeps its own layout.
# Usage: format_checker_test.sh <source dir> <work folder>
set -u
check=$1/scripts/check-format
work=$2
failed=0
# case_ <name> <expected status> <finding it must name, or ""> <file> <text> [<file> <text>]...
case_() {
  name=$1 expected=$2 finding=$3
  shift 3
  tree=$work/$name
  rm -rf "$tree"
  mkdir -p "$tree"
  cp "$(dirname "$check")/../.clang-format" "$tree/"
  while [ $# -ge 2 ]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '%b' "$2" >"$tree/$1"
    shift 2
  done
  got=$("$check" "$tree" 2>&1)
  status=$?
  if [ $status -ne "$expected" ]; then
    printf 'FAIL: %s: the check ended with %s, not %s:\n%s\n' "$name" "$status" "$expected" "$got"
    failed=1
  elif [ -n "$finding" ] && ! printf '%s\n' "$got" | grep -q "$finding"; then
    printf 'FAIL: %s: the check did not name %s:\n%s\n' "$name" "$finding" "$got"
    failed=1
  fi
}
case_ formatted 0 "" core/fine.cpp 'int f() { return 1; }\n'
case_ misformatted_line 1 core/bad.cpp:2: core/bad.cpp 'int f() { return 1; }\nint  g( ){return 2;}\n'
case_ hpp_ending 1 platform/x/bad.hpp:1: platform/x/bad.hpp 'int  g( ) ;\n'
case_ c_ending 1 devkit/x/bad.c:1: devkit/x/bad.c 'int g(void){return 0;}\n'
case_ fixture_kept 0 "" tests/x/fixture/odd.cpp 'int  g( ){return 2;}\n' \
      tests/x/fixture/.clang-format 'DisableFormat: true\n'
[ $failed -eq 0 ] && echo "the format check fails on each misformatted line and only there"
exit $failed
