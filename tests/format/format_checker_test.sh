#!/bin/sh
# The format check on small trees of its own, one case each: it must fail on
# a line laid out otherwise than .clang-format says, in any ending the
# compilers take and in any folder (a new one too), and on a .clang-format
# of a folder's own; and pass a formatted tree, a fixture that keeps its own
# layout, and files that are no sources (docs, build trees, hidden folders).
# The pre-commit hook judges the staged files by the same list.
# Usage: format_checker_test.sh <source dir> <work folder>
set -u
source_dir=$1
check=$source_dir/scripts/check-format
work=$2
failed=0
# tree <name> <file> <text> [<file> <text>]...: a tree with the root's
# .clang-format and those files, in $tree.
tree() {
  tree=$work/$1
  shift
  rm -rf "$tree"
  mkdir -p "$tree"
  cp "$source_dir/.clang-format" "$tree/"
  while [ $# -ge 2 ]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '%b' "$2" >"$tree/$1"
    shift 2
  done
}
# judge <name> <expected status> <finding it must name, or ""> <command>...
judge() {
  name=$1 expected=$2 finding=$3
  shift 3
  got=$("$@" 2>&1)
  status=$?
  if [ $status -ne "$expected" ]; then
    printf 'FAIL: %s: the check ended with %s, not %s:\n%s\n' "$name" "$status" "$expected" "$got"
    failed=1
  elif [ -n "$finding" ] && ! printf '%s\n' "$got" | grep -qF "$finding"; then
    printf 'FAIL: %s: the check did not name %s:\n%s\n' "$name" "$finding" "$got"
    failed=1
  fi
}
# case_ <name> <expected status> <finding> <file> <text> [<file> <text>]...
case_() {
  name=$1 expected=$2 finding=$3
  shift 3
  tree "$name" "$@"
  judge "$name" "$expected" "$finding" "$check" "$tree"
}
bad='int  g( ){return 2;}\n'
case_ formatted 0 "" core/fine.cpp 'int f() { return 1; }\n'
case_ misformatted_line 1 core/bad.cpp:2: core/bad.cpp "int f() { return 1; }\n$bad"
case_ hpp_ending 1 platform/x/bad.hpp:1: platform/x/bad.hpp "$bad"
case_ c_ending 1 devkit/x/bad.c:1: devkit/x/bad.c 'int g(void){return 0;}\n'
case_ inl_ending 1 core/x/bad.inl:1: core/x/bad.inl "$bad"
case_ tcc_ending 1 lib/x/bad.tcc:1: lib/x/bad.tcc "$bad"
case_ new_top_folder 1 extras/bad.cpp:1: extras/bad.cpp "$bad"
case_ copied_layout 1 core/quiet/.clang-format core/quiet/bad.cpp "$bad" \
      core/quiet/.clang-format 'DisableFormat: true\n'
case_ other_layout_name 1 lib/_clang-format lib/_clang-format 'BasedOnStyle: LLVM\n'
case_ fixture_kept 0 "" tests/layers/fixture/odd.cpp "$bad" \
      tests/layers/fixture/.clang-format 'DisableFormat: true\n'
case_ no_sources 0 "" docs/example.cpp "$bad" out/CMakeCache.txt '' out/gen.cpp "$bad" \
      .cache/x.cpp "$bad" core/z80/zex.s ' ld  a,1\n'

# The hook, in a repository of its own: only what is staged is judged.
hook() {
  name=$1 expected=$2 finding=$3
  shift 3
  tree "$name" "$@"
  ln -s "$source_dir/scripts" "$tree/scripts"
  (cd "$tree" && git init -q && git add -- .clang-format "$1") || failed=1
  judge "$name" "$expected" "$finding" sh -c 'cd "$1" && scripts/git-hooks/pre-commit' sh "$tree"
}
hook hook_formatted 0 "" core/fine.inl 'int f() { return 1; }\n'
hook hook_inl 1 core/bad.inl:1: core/bad.inl "$bad"
hook hook_new_top_folder 1 extras/bad.tcc:1: extras/bad.tcc "$bad"
hook hook_copied_layout 1 core/.clang-format core/.clang-format 'DisableFormat: true\n'
hook hook_unstaged 0 "" core/fine.cpp 'int f() { return 1; }\n' core/bad.cpp "$bad"
[ $failed -eq 0 ] && echo "the format check fails on each misformatted line and each other layout, and only there"
exit $failed
