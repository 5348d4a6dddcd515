#!/bin/sh
# Fails for every folder that the page of tests does not place: each folder
# of the product has a row of its own, and each folder of tests/, bench/ and
# tools/ (with a CMakeLists.txt, or directly below them) is named on the
# page, so that a new folder cannot go unlisted.
# Usage: tests_table_test.sh <source dir> <page>
set -u
cd "$1" || exit 1
page=$2
status=0
for folder in core core/z80 lib/*/ host platform frontend frontend/*/ corelib; do
  folder=${folder%/}
  grep -qF "| \`$folder/\` " "$page" || { echo "$page: no row for $folder/"; status=1; }
done
# The layer test's fixture tree is not a folder of tests.
for folder in $({ ls -d tests/*/ bench/*/ tools/*/
                  find tests bench tools -name fixture -prune -o -name CMakeLists.txt -printf '%h/\n'; } | sort -u); do
  grep -qF "\`$folder\`" "$page" || { echo "$page: $folder is not named"; status=1; }
done
[ $status -eq 0 ] && echo "every folder of the product, the tests, the benchmarks and the tools is on $page"
exit $status
