# The table of layers of docs/architecture.md and what the three checks of
# upward_includes_test.sh share: where a path lies and whether it may be used.

BEGIN {
  # Each folder and what else it may use ("lib/*" is every folder of lib/).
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
  ours = " lib core platform host frontend corelib devkit tests tools bench "
  # Every file of the tree but the fixtures, which break the rules on purpose.
  lister = "find" ours "-name fixture -prune -o -type f -print 2>/dev/null"
  while ((lister | getline f) > 0) exists[f] = 1
  close(lister)
}

# `path` with "." and "x/.." taken out; a path that leaves the source folder
# keeps its leading "..".
function normalise(path,   parts, n, i, out, k, result) {
  n = split(path, parts, "/")
  k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == ".." && k > 0 && out[k] != "..") k--
    else if (parts[i] != "." && parts[i] != "") out[++k] = parts[i]
  }
  result = out[1]
  for (i = 2; i <= k; i++) result = result "/" out[i]
  return result
}

function dir_of(path) {
  sub(/\/[^\/]*$/, "", path)
  return path
}

function top_of(path) {
  sub(/\/.*/, "", path)
  return path
}

function is_ours(path) { return index(ours, " " top_of(path) " ") > 0 }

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

# Why `from` (a layer) may not use `to`, or "" when it may.
function layer_rule(from, to) {
  if (!(from in may)) return from "/ is not in the page's table of layers"
  if (!(to in may)) return to "/ is not in the page's table of layers"
  if (!may_use(from, to)) return from "/ may not use " to "/"
  return ""
}

function bad(file, target, reason) {
  print file " -> " target ": " reason
  failed = 1
}
