#!/bin/sh
# The layer test on a tree of its own (fixture/), configured and built for
# real: a break of each rule of the page, written in each way that the
# reading of the text let through (a comment or a digraph in the include, an
# include in a file of another ending, through a macro, an include folder or
# a symbolic link; a link in upper case, through a list, a generator
# expression, an alias, a variable of another file or link_libraries, a
# source from another folder; a test running another tree's program, a
# compile definition naming one, a path a script or a source puts together),
# and a case of each that a rule lets through. It must name exactly those
# that break a rule, so a rule that went loose (or too strict) shows here;
# and before the tree is built it must say that the build has not run.
# Usage: checker_test.sh <this folder> <work folder>
set -u
here=$1
work=$2
rm -rf "$work"
mkdir -p "$work/.cmake/api/v1/query"
: >"$work/.cmake/api/v1/query/codemodel-v2"
if ! out=$(cmake -S "$here/fixture" -B "$work" -G Ninja 2>&1); then
  printf 'FAIL: the fixture tree does not configure:\n%s\n' "$out"
  exit 1
fi
got=$(sh "$here/upward_includes_test.sh" "$here/fixture" "$work" 2>&1)
if [ $? -ne 1 ] || ! printf '%s\n' "$got" | grep -q 'since it was last built: build .* first'; then
  printf 'FAIL: before the build, the layer test did not say that it has not run:\n%s\n' "$got"
  exit 1
fi
if ! out=$(cmake --build "$work" 2>&1); then
  printf 'FAIL: the fixture tree does not build:\n%s\n' "$out"
  exit 1
fi

got=$(sh "$here/upward_includes_test.sh" "$here/fixture" "$work")
status=$?
if [ $status -ne 1 ]; then
  echo "FAIL: the layer test ended with $status on a tree that breaks its rules, not 1"
  exit 1
fi
if ! printf '%s\n' "$got" | diff "$here/fixture/expected.txt" -; then
  echo "FAIL: the layer test's findings (+) differ from the expected ones (-)"
  exit 1
fi
echo "the layer test finds each include, link and path that breaks a rule and only those"
