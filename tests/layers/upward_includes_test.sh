#!/bin/sh
# Fails for every include, link and path that the layers of
# docs/architecture.md do not allow, rule for rule as the page draws them:
# each folder of its Layers table uses itself and what its row's "May use"
# names, nothing else (so a small library uses no other, and core/z80/
# nothing of the console); outside core/ only the core's public headers are
# used (by host/ only the two that hold the pixel formats and the largest
# frame), except by devkit/, tests/, tools/ and bench/, which may look
# inside; none of tests/, tools/ and bench/ uses another of the three, nor
# names another's file in its CMakeLists.txt or its scripts (their shared
# support is devkit/'s); inside frontend/ a folder uses only those below it,
# the main window none of the emulation but what it implements
# (host_windows.h), and of the configuration window only the audio, video
# and input pages the emulation host. A folder the page does not place fails
# too. Change the page and this test together.
#
# It reads text, as the build would take it:
# - includes.awk: every include of every C, C++ and assembler source (any
#   ending), found as the compiler finds it (beside the file first, ".."
#   resolved), so "../core/vdp.h" is judged as core/vdp.h; one through a
#   macro, or from outside the tree, fails, since it cannot be judged;
# - links.awk: what each target of a CMakeLists.txt links, by the folders
#   that define the two;
# - paths.awk: the paths the CMakeLists.txt files and scripts of tests/,
#   tools/ and bench/ name.
# Usage: upward_includes_test.sh <source dir>
here=$(cd "$(dirname "$0")" && pwd)
cd "$1" || exit 1
trees="lib core platform host frontend corelib devkit tests tools bench"
# The test's own fixture trees break the rules on purpose.
# shellcheck disable=SC2086
listed() { find $trees -name fixture -prune -o -type f -print 2>/dev/null | grep -E "$1" | sort; }

listed '\.(c|cc|cpp|cxx|c\+\+|h|hh|hpp|hxx|h\+\+|inc|inl|ipp|tcc|S)$' |
  awk -f "$here/layers.awk" -f "$here/includes.awk"
includes=$?
listed '(^|/)CMakeLists\.txt$' | awk -f "$here/layers.awk" -f "$here/links.awk"
links=$?
listed '^(tests|tools|bench)/(.*/CMakeLists\.txt|.*\.(sh|bash|py|awk|cmake))$' |
  awk -f "$here/layers.awk" -f "$here/paths.awk"
paths=$?

[ $includes -eq 0 ] && [ $links -eq 0 ] && [ $paths -eq 0 ] || exit 1
echo "every include, link and path keeps to the layers of docs/architecture.md"
