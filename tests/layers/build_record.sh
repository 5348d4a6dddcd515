#!/bin/sh
# Prints what a configured and built tree recorded of itself, one fact a line,
# its fields parted by tabs, every path from the root of the source folder:
#   target <name> <folder> <type>   each target CMake made, by the folder whose
#                                   CMakeLists.txt defines it
#   links <target> <target>         each target it depends on, as CMake
#                                   resolved them (an alias, a generator
#                                   expression, a variable or link_libraries
#                                   leave the target itself); what a library
#                                   links comes along with it
#   builds <target> <file>          each of its sources in the source tree
#   opens <target> <source> <file>  each file of the source tree that compiling
#                                   one of its sources opened (Ninja's
#                                   dependency log), the source itself first;
#                                   a source made by the build is "(made)"
#   names <folder> <what> <place> <path>
#                                   each path into the tree that a test's
#                                   command or properties (what: "test <name>")
#                                   or a target's compile definitions ("target
#                                   <name>") hold; place: "source" for a file
#                                   of the source tree, "build" for one of the
#                                   build tree (whose folders are those of the
#                                   source), or the target that makes the file
# Paths are followed through symbolic links to the file they are. It fails
# where the build has not run since the configure (an object with no record)
# or CMake was not asked for its code model (tests/layers/CMakeLists.txt asks).
# Usage: build_record.sh <source dir> <build dir>
set -u
here=$(cd "$(dirname "$0")" && pwd)
src=$1
bin=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() {
  echo "build_record.sh: $*" >&2
  exit 1
}

reply=$bin/.cmake/api/v1/reply
index=$(ls "$reply"/index-*.json 2>/dev/null | tail -n 1)
codemodel=$([ -n "$index" ] && jq -r '.reply["codemodel-v2"].jsonFile // empty' "$index")
[ -n "$codemodel" ] || fail "CMake's file API holds no code model in $reply: configure $bin again"
jq -r '.configurations[0].targets[].jsonFile' "$reply/$codemodel" | sed "s|^|$reply/|" >"$work/target_files"
xargs jq -r -f "$here/build_record.jq" <"$work/target_files" >"$work/targets" || fail "cannot read $reply"

ninja -C "$bin" -t targets all >"$work/outputs" || fail "Ninja cannot read $bin"
sed -n 's/^\(.*\): \(C\|CXX\|ASM\)_COMPILER__.*/\1/p' "$work/outputs" >"$work/objects"
[ -s "$work/objects" ] || fail "$bin has no compiled object"
xargs ninja -C "$bin" -t deps <"$work/objects" >"$work/deps"
# CTest writes its log where it lists, into the folder a CTest running this
# test writes its own: it lists a copy of the build's test files instead (a
# working folder left to CTest, a test's own, is then the copy's).
mkdir "$work/ctest"
(cd "$bin" && find . -name CTestTestfile.cmake | tar -cf - -T -) | tar -xf - -C "$work/ctest" &&
  (cd "$work/ctest" && ctest --show-only=json-v1) >"$work/tests.json" || fail "CTest cannot list the tests of $bin"
jq -r -f "$here/build_record_tests.jq" "$work/tests.json" >"$work/tests" || fail "cannot read CTest's list"

# record [<variable=value>] <file>...: build_record.awk on the files.
record() {
  awk -F '\t' -v src="$src" -v bin="$bin" -v src_real="$src_real" -v bin_real="$bin_real" "$@"
}
src_real=$(realpath "$src") && bin_real=$(realpath "$bin") || fail "cannot follow $src and $bin"
# Every path the records name, followed through symbolic links once for all.
record -v paths=1 -f "$here/layers.awk" -f "$here/build_record.awk" "$work/targets" "$work/deps" \
  >"$work/paths" || fail "cannot read the records"
sort -u "$work/paths" | tr '\n' '\0' | xargs -0 -r realpath -m -- >"$work/followed" ||
  fail "cannot follow the records' paths"
sort -u "$work/paths" | paste - "$work/followed" >"$work/real"
[ "$(wc -l <"$work/followed")" -eq "$(wc -l <"$work/real")" ] || fail "cannot follow the records' paths"
record -f "$here/layers.awk" -f "$here/build_record.awk" "$work/real" "$work/targets" "$work/deps" "$work/tests"
