# The table of layers of docs/architecture.md and what the checks of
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
  host_windows = "frontend/emulation/host_windows.h"
  emu_host = "frontend/emulation/emu_host.h"
  emu_host_pages = " frontend/config_window/audio_page.cpp frontend/config_window/video_page.cpp" \
                   " frontend/config_window/input_page.cpp "
  ours = " lib core platform host frontend corelib devkit tests tools bench "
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

function absolute(path, base) { return path ~ /^\// ? path : base "/" path }

function dir_of(path) {
  sub(/\/[^\/]*$/, "", path)
  return path
}

function top_of(path) {
  sub(/\/.*/, "", path)
  return path
}

# The folder below the top one ("headless" for tests/headless/x.cpp), or "".
function second_of(path,   parts) { return split(path, parts, "/") > 2 ? parts[2] : "" }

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

# Why the file or folder `from` may not use the file or folder `to`, or ""
# when it may: the layers' rule, but that a tool's own tests (tests/<x>/ of
# tools/<x>/) may use it, to run it above all.
function path_rule(from, to) {
  if (top_of(from) == "tests" && top_of(to) == "tools" && second_of(from "/") != "" &&
      second_of(from "/") == second_of(to "/"))
    return ""
  return layer_rule(layer(from), layer(to))
}

# Reads the tree's files (scripts/list-sources --files) and its sources, for
# folder_of_data.
function read_tree(files, sources,   f) {
  while ((getline f < files) > 0)
    for (f = dir_of(f); f ~ /\//; f = dir_of(f)) folder[f] = 1
  close(files)
  while ((getline f < sources) > 0)
    for (f = dir_of(f); f ~ /\//; f = dir_of(f)) has_sources[f] = 1
  close(sources)
}

# Whether `path` is a folder of the tree that holds data alone (no source in
# it, at any depth), which any folder may name: the archive fixtures
# (tests/arc/fixtures/) are the tests' and the benchmarks' both.
function folder_of_data(path) { return (path in folder) && !(path in has_sources) }

# Each finding once, however many objects or lines lead to it.
function bad(file, target, reason,   finding) {
  finding = file " -> " target ": " reason
  if (!(finding in said)) print finding
  said[finding] = 1
  failed = 1
}
