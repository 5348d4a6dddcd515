#!/bin/sh
# Fails for every path, and every Class::function, that a page of the project
# names but the tree no longer has, so the pages cannot drift from the code.
# Usage: named_paths_test.sh <source dir> <page>...
set -u
root=$1
shift
cd "$root" || exit 1
status=0
sources="core lib host platform frontend corelib"
for page in "$@"; do
  [ -f "$page" ] || { echo "$page: missing"; status=1; continue; }
  # Every `quoted` name of the page, one a line.
  names=$(grep -o '`[^`]*`' "$page" | tr -d '`' | sort -u)
  for name in $names; do
    name=${name%%(*}  # a call's argument, as a road gives a registration
    case $name in
      ../* | /*) ;;  # outside the tree (the test programs' folder)
      build/* | build-fuzz/*) ;;  # made by the build, absent from a fresh clone
      */*)
        top=${name%%/*}
        [ -d "$top" ] || continue  # a build-tree or outside path
        # Shell patterns (`frontend/config_window/*_page.*`) need one match.
        set -- $name
        [ -e "$1" ] || { echo "$page: no $name"; status=1; }
        ;;
      std::*) ;;  # the standard library's
      *::*)
        class=${name%%::*}
        member=${name##*::}
        grep -rqF --include='*.cpp' --include='*.h' "$name" $sources && continue
        # A member defined inside its class (a header's, or one a source file
        # keeps to itself), or a function of a namespace.
        file=$(grep -rlE --include='*.h' --include='*.cpp' "(class|struct|namespace) $class( |\$|\{)" $sources)
        [ -n "$file" ] && grep -qE "\b$member\(" $file && continue
        echo "$page: no $name"
        status=1
        ;;
    esac
  done
done
[ $status -eq 0 ] && echo "every path and function the pages name exists"
exit $status
