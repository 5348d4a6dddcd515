#!/bin/sh
# The layer test on a tree of its own, an include, link or path for each
# rule of the page and for each way of writing one (relative, through "..",
# a macro, a header of any ending, a link list over lines or in a variable),
# and one for each case a rule lets through: it must name exactly those that
# break a rule, so a rule that went loose (or too strict) shows here.
# Usage: checker_test.sh <this folder>
set -u
here=$1
got=$(sh "$here/upward_includes_test.sh" "$here/fixture")
status=$?
if [ $status -ne 1 ]; then
  echo "FAIL: the layer test ended with $status on a tree that breaks its rules, not 1"
  exit 1
fi
# grep walks the folders in the file system's order.
if ! printf '%s\n' "$got" | sort | diff "$here/fixture/expected.txt" -; then
  echo "FAIL: the layer test's findings (+) differ from the expected ones (-)"
  exit 1
fi
echo "the layer test finds each include, link and path that breaks a rule and only those"
