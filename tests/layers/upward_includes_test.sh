#!/bin/sh
# Fails for every include that the layers of docs/architecture.md do not
# allow, rule for rule as the page draws them: each folder of its Layers
# table uses itself and what its row's "May use" names, nothing else (so a
# small library uses no other, and core/z80/ nothing of the console);
# outside core/ only the core's public headers are used (by host/ only the
# two that hold the pixel formats and the largest frame), except by devkit/,
# tests/, tools/ and bench/, which may look inside; none of tests/, tools/
# and bench/ uses another of the three, nor names another's file in its
# CMakeLists.txt (their shared support is devkit/'s); inside frontend/ a
# folder uses only those below it, the main window none of the emulation
# but what it implements (host_windows.h), and of the configuration window
# only the audio, video and input pages the emulation host. A folder the
# page does not place fails too. Change the page and this test together.
# Usage: upward_includes_test.sh <source dir>
cd "$1" || exit 1
trees="lib core platform host frontend corelib devkit tests tools bench"
# The test's own fixture trees break the rules on purpose.
# shellcheck disable=SC2086
grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](lib|core|platform|host|frontend|corelib|devkit|tests|tools|bench)/' \
     --include='*.cpp' --include='*.h' --include='*.c' --include='*.S' --exclude-dir=fixture $trees 2>/dev/null |
  awk '
    BEGIN {
      # The Layers table: each folder and what else it may use ("lib/*" is
      # every folder of lib/).
      may["lib/bytes"] = ""; may["lib/cothread"] = ""; may["lib/band_buffer"] = ""; may["lib/ntsc_signal"] = ""
      may["lib/files"] = ""
      may["lib/arc"] = "lib/*"; may["lib/unrar"] = "lib/*"
      may["core/z80"] = ""
      may["core"] = "core/z80 lib/*"
      may["platform"] = ""
      may["host"] = "platform core lib/*"
      may["frontend"] = "lib/* core/z80 core platform host"
      may["corelib"] = "core host platform"
      product = "lib/* core/z80 core platform host frontend corelib"
      may["devkit"] = product
      may["tests"] = product " devkit"; may["tools"] = may["tests"]; may["bench"] = may["tests"]
      looks_inside = " devkit tests tools bench "
      public_core = "core/emulator.h core/codes.h core/interface.h"
      host_core = "core/codes.h core/interface.h"
      # The front end folders, bottom up; the root (main.cpp, app.cpp,
      # main_window_host.cpp) is the top.
      rank["support"] = 0; rank["settings"] = 1; rank["files"] = 2; rank["cheats"] = 3
      rank["emulation"] = 4; rank["config_window"] = 5; rank["main_window"] = 6; rank["root"] = 7
      emu_host_pages = " frontend/config_window/audio_page.cpp frontend/config_window/video_page.cpp" \
                       " frontend/config_window/input_page.cpp "
    }
    function layer(path,   parts) {
      split(path, parts, "/")
      return parts[1] == "lib" || (parts[1] == "core" && parts[2] == "z80") ? parts[1] "/" parts[2] : parts[1]
    }
    function may_use(from, to,   list, n, i) {
      if (from == to) return 1
      n = split(may[from], list, " ")
      for (i = 1; i <= n; i++)
        if (list[i] == to || (list[i] == "lib/*" && to ~ /^lib\//)) return 1
      return 0
    }
    function folder(path, parts) { return split(path, parts, "/") > 2 ? parts[2] : "root" }
    function bad(file, target, reason) {
      print file " -> " target ": " reason
      failed = 1
    }
    {
      file = substr($0, 1, index($0, ":") - 1)
      target = substr($0, index($0, ":") + 1)
      sub(/^[^"<]*["<]/, "", target)
      sub(/[">].*/, "", target)
      from = layer(file)
      to = layer(target)
      if (!(from in may)) {
        if (!(from in told)) bad(file, target, from "/ is not in the page'"'"'s table of layers")
        told[from] = 1
      } else if (!(to in may)) {
        bad(file, target, to "/ is not in the page'"'"'s table of layers")
      } else if (!may_use(from, to)) {
        bad(file, target, from "/ may not use " to "/")
      } else if (from != "core" && from != "core/z80" && (to == "core" || to == "core/z80") &&
                 index(looks_inside, " " from " ") == 0 &&
                 index(" " (from == "host" ? host_core : public_core) " ", " " target " ") == 0) {
        bad(file, target, from "/ may use of core/ only " (from == "host" ? host_core : public_core))
      } else if (from == "frontend" && to == "frontend") {
        a = folder(file)
        b = folder(target)
        if (!(a in rank)) {
          bad(file, target, "frontend/" a "/ is not in the page'"'"'s order of the front end")
        } else if (!(b in rank)) {
          bad(file, target, "frontend/" b "/ is not in the page'"'"'s order of the front end")
        } else if (rank[b] > rank[a] || (rank[b] == rank[a] && a != b)) {
          bad(file, target, a " is not above " b)
        } else if (a == "main_window" && b == "emulation" && target != "frontend/emulation/host_windows.h") {
          bad(file, target, "the main window uses of the emulation only host_windows.h")
        } else if (a == "config_window" && b == "emulation" &&
                   (target != "frontend/emulation/emu_host.h" || index(emu_host_pages, " " file " ") == 0)) {
          bad(file, target, "the configuration window uses of the emulation only emu_host.h, in its audio, video and input pages")
        }
      }
    }
    END { exit failed }'
includes=$?

# Files of another of tests/, tools/ and bench/ that a CMakeLists.txt names by
# path, from the source folder or from its own (a data folder may be shared).
find tests tools bench -name fixture -prune -o -name CMakeLists.txt -print 2>/dev/null | sort |
  xargs awk '
    function resolve(path,   parts, n, i, out, k) {
      n = split(path, parts, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "..") { if (k > 0) k-- }
        else if (parts[i] != "." && parts[i] != "") out[++k] = parts[i]
      }
      path = out[1]
      for (i = 2; i <= k; i++) path = path "/" out[i]
      return path
    }
    {
      line = $0
      sub(/(^|[ \t])#.*/, "", line)
      dir = FILENAME
      sub(/\/CMakeLists\.txt$/, "", dir)
      own = dir
      sub(/\/.*/, "", own)
      while (match(line, /\$\{CMAKE_(CURRENT_)?SOURCE_DIR\}\/[^ \t;")]+|(\.\.\/)+[^ \t;")]+/)) {
        word = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        if (word ~ /^\$\{CMAKE_SOURCE_DIR\}\//) path = resolve(substr(word, 21))
        else if (word ~ /^\$\{CMAKE_CURRENT_SOURCE_DIR\}\//) path = resolve(dir "/" substr(word, 29))
        else path = resolve(dir "/" word)
        top = path
        sub(/\/.*/, "", top)
        if (top != own && (top == "tests" || top == "tools" || top == "bench") &&
            system("test -f \"" path "\"") == 0) {
          print FILENAME " -> " path ": " own "/ may not name a file of " top "/"
          failed = 1
        }
      }
    }
    END { exit failed }'
named=$?

[ $includes -eq 0 ] && [ $named -eq 0 ] || exit 1
echo "every include keeps to the layers of docs/architecture.md"
