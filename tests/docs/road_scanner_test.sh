#!/bin/sh
# The road test's scanner on a fixture of its own: it must pass the steps
# whose function calls the next and the roads whose rows join up, and name
# exactly those that do not, so a scanner that took every step for good
# could not hide a broken road.
# Usage: road_scanner_test.sh <this folder>
set -u
here=$1
got=$(sh "$here/road_calls_test.sh" "$here/scanner_fixture" roads.md)
status=$?
if [ $status -ne 1 ]; then
  echo "FAIL: the scanner ended with $status on broken roads, not 1"
  exit 1
fi
if ! printf '%s\n' "$got" | diff "$here/scanner_fixture/expected.txt" -; then
  echo "FAIL: the scanner's findings (+) differ from the expected ones (-)"
  exit 1
fi
echo "the scanner finds each broken step and only those"
