#!/bin/sh
# Fails for every include, link and path that the layers of
# docs/architecture.md do not allow, rule for rule as the page draws them:
# each folder of its Layers table uses itself and what its row's "May use"
# names, nothing else (so a small library uses no other, and core/z80/
# nothing of the console); outside core/ only the core's public headers are
# used (by host/ only the two that hold the pixel formats and the largest
# frame), except by devkit/, tests/, tools/ and bench/, which may look
# inside; none of tests/, tools/ and bench/ uses another of the three, nor
# names another's file by path (their shared support is devkit/'s), but
# that a tool's own tests (tests/<x>/ of tools/<x>/) may run it, and that a
# folder of data alone may be named by any; inside frontend/ a folder uses
# only those below it, the main window none of the emulation but what it
# implements (host_windows.h), and of the configuration window only the
# audio, video and input pages the emulation host. A folder the page does
# not place fails too. Change the page and this test together.
#
# It judges what the build itself recorded, after the build (build_record.sh
# says how it reads it, record.awk how it judges it): the files each object's
# compile opened, however its includes were written (Ninja's dependency log),
# and each target's sources and the targets it depends on, however its
# CMakeLists.txt named them (CMake's code model); the paths that tests run
# and that compile definitions hold. It reads the text of the tree only for
# what no build shows: the paths the files of tests/, tools/ and bench/ name
# (paths.awk), and the folders of sources that no build takes up
# (placed.awk); scripts/sources.txt says which files are sources. The fuzzing
# build runs it on its own objects too.
# Usage: upward_includes_test.sh <source dir> <build dir>
set -u
here=$(cd "$(dirname "$0")" && pwd)
list=$here/../../scripts/list-sources
src=$(cd "$1" && pwd) || exit 1
bin=$(cd "$2" && pwd) || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$list" --files "$src" >"$work/files"
"$list" "$src" >"$work/sources"
"$list" --c-cpp "$src" >"$work/c_cpp"
# judge <checker> [<file>]: the checker's findings, with the table of
# layers.awk, added to the others; a checker that cannot run stops the test
# (1 is its verdict, findings printed).
judge() {
  checker=$1
  shift
  awk -v files="$work/files" -v sources="$work/sources" -v c_cpp="$work/c_cpp" \
    -f "$here/layers.awk" -f "$here/$checker" "$@" >>"$work/findings"
  [ $? -le 1 ] || { echo "upward_includes_test.sh: $checker could not judge" >&2; exit 1; }
}

sh "$here/build_record.sh" "$src" "$bin" >"$work/record" || exit 1
judge record.awk "$work/record"
cd "$src" || exit 1
grep -E '^(tests|tools|bench)/' "$work/files" | tr '\n' '\0' | xargs -0 -r grep -Il '' -- >"$work/texts"
judge paths.awk "$work/texts"
judge placed.awk "$work/sources"

if [ -s "$work/findings" ]; then
  LC_ALL=C sort "$work/findings"
  exit 1
fi
echo "every include, link and path keeps to the layers of docs/architecture.md"
