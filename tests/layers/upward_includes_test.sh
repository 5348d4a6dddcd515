#!/bin/sh
# Fails for every include that points upward: a layer of the tree using one
# above it, or a folder of the front end using one that sits above it (a page
# including the main window). docs/architecture.md draws the same order.
# Outside core/ only the core's public headers may be included: its inner
# ones change with the chips, and what a host needs of them (a size, a code,
# a type) belongs in a public one.
# Usage: upward_includes_test.sh <source dir>
cd "$1" || exit 1
layers="lib core platform host frontend corelib"
grep -rHE '^#include "(lib|core|platform|host|frontend|corelib)/' --include='*.cpp' --include='*.h' $layers |
  awk '
    BEGIN {
      # The layers each top folder may include, itself among them.
      allowed["lib"] = " lib core "; allowed["core"] = " lib core "
      allowed["platform"] = " platform lib "
      allowed["host"] = " host platform core lib "
      allowed["frontend"] = " frontend host platform core lib "
      allowed["corelib"] = " corelib host platform core lib "
      # The front end folders, bottom up; the root is the top.
      rank["support"] = 0; rank["settings"] = 1; rank["files"] = 2; rank["cheats"] = 2
      rank["emulation"] = 3; rank["config_window"] = 4; rank["main_window"] = 5; rank["root"] = 6
      public_core = " core/emulator.h core/codes.h core/interface.h "
    }
    function folder(path, parts) { return split(path, parts, "/") > 2 ? parts[2] : "root" }
    {
      file = substr($0, 1, index($0, ":") - 1)
      split($0, quoted, "\"")
      target = quoted[2]
      split(file, a, "/"); split(target, b, "/")
      if (index(allowed[a[1]], " " b[1] " ") == 0) {
        print file " -> " target ": " a[1] " may not use " b[1]; bad = 1
      } else if (a[1] == "frontend" && b[1] == "frontend" && rank[folder(target)] > rank[folder(file)]) {
        print file " -> " target ": " folder(file) " is below " folder(target); bad = 1
      } else if (a[1] != "core" && b[1] == "core" && index(public_core, " " target " ") == 0) {
        print file " -> " target ": outside core/ only" public_core "may be used"; bad = 1
      }
    }
    END {
      if (!bad) print "no include points upward or into the core"
      exit bad
    }'
