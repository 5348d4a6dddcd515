# Judges the lines of build_record.sh by the table of layers.awk:
# - each file an object opened, by the source it compiles (its layer, and in
#   the front end its folder's place in the order); by its target's folder
#   for a source from elsewhere (one it may build) or made by the build. The
#   compiler's list is flat, so a header counts as the source's own; a gate
#   that a rule lets through (the core's public headers, host_windows.h,
#   emu_host.h) lets through with it what it brings in: what every object
#   that opens it opens;
# - each source a target builds from outside its folder, by that folder;
# - each target a target depends on, by the folders of the two, but those
#   that come along with another of its dependencies (that one's line judges
#   them);
# - each path a test or a compile definition names, by the folder that
#   defines the test or the target.
# Variables: files and sources, the tree's (read_tree). Needs layers.awk.

BEGIN {
  FS = "\t"
  read_tree(files, sources)
  gates = " " public_core " " host_windows " " emu_host " "
}

$1 == "target" { folder[$2] = $3 }
$1 == "links" { links[$2, $3] = 1; dependencies[$2] = dependencies[$2] " " $3 }
$1 == "builds" { builds[++built] = $2 SUBSEP $3 }
$1 == "opens" && !(($2 SUBSEP $3, $4) in opens) {
  object = $2 SUBSEP $3
  if (!(object in opened)) objects[++object_count] = object
  opened[object] = opened[object] " " $4
  opens[object, $4] = 1
}
$1 == "names" { named[++name_count] = $0 }

# Whether `object` opened `gate` and, with it, `file`.
function brought(object, gate, file) { return ((object, gate) in opens) && ((gate, file) in with_gate) }

# Each gate with what it brings in: what every object that opens it opens.
function measure_gates(   i, n, list, j, k, key) {
  for (i = 1; i <= object_count; i++) {
    n = split(opened[objects[i]], list, " ")
    for (j = 1; j <= n; j++) {
      if (index(gates, " " list[j] " ") == 0) continue
      openers[list[j]]++
      for (k = 1; k <= n; k++) seen_with[list[j], list[k]]++
    }
  }
  for (key in seen_with) {
    split(key, list, SUBSEP)
    if (seen_with[key] == openers[list[1]]) with_gate[key] = 1
  }
}

# Judges one file `target` that `object` opened while compiling `file` (a
# source, or the folder of the target that builds one from elsewhere),
# naming the object as `shown`.
function judge(object, file, target, shown,   from, to, rule, a, b, parts, n, i, through) {
  from = layer(file)
  to = layer(target)
  if (!(from in may)) {
    if (!(from in told)) bad(shown, target, layer_rule(from, to))
    told[from] = 1
    return
  }
  rule = layer_rule(from, to)
  if (rule != "") return bad(shown, target, rule)
  if (from != "core" && from != "core/z80" && (to == "core" || to == "core/z80") &&
      index(looks_inside, " " from " ") == 0) {
    n = split(from == "host" ? host_core : public_core, parts, " ")
    through = 0
    for (i = 1; i <= n; i++) through = through || target == parts[i] || brought(object, parts[i], target)
    if (!through) return bad(shown, target, from "/ may use of core/ only " (from == "host" ? host_core : public_core))
  }
  if (from != "frontend" || to != "frontend") return
  a = split(file, parts, "/") > 2 ? parts[2] : "root"
  b = split(target, parts, "/") > 2 ? parts[2] : "root"
  if (!(a in rank)) return bad(shown, target, "frontend/" a "/ is not in the page's order of the front end")
  if (!(b in rank)) return bad(shown, target, "frontend/" b "/ is not in the page's order of the front end")
  if (rank[b] > rank[a] || (rank[b] == rank[a] && a != b)) return bad(shown, target, a " is not above " b)
  if (a == "main_window" && b == "emulation" && target != host_windows &&
      !brought(object, host_windows, target))
    return bad(shown, target, "the main window uses of the emulation only host_windows.h")
  if (a == "config_window" && b == "emulation" &&
      ((target != emu_host && !brought(object, emu_host, target)) || index(emu_host_pages, " " file " ") == 0))
    return bad(shown, target, "the configuration window uses of the emulation only emu_host.h, " \
                             "in its audio, video and input pages")
}

# Whether `dependency` of `target` comes along with another of its dependencies.
function comes_along(target, dependency,   list, n, i) {
  n = split(dependencies[target], list, " ")
  for (i = 1; i <= n; i++)
    if (list[i] != dependency && ((list[i], dependency) in links)) return 1
  return 0
}

function target_of(name) { return "target " name " (" folder[name] "/)" }

END {
  measure_gates()
  for (i = 1; i <= object_count; i++) {
    split(objects[i], part, SUBSEP)
    target = part[1]
    source = part[2]
    from = index(source, folder[target] "/") == 1 ? source : folder[target] "/"
    # A source its target may not build is the one finding (below), not
    # each file it opens.
    if (from != source && source != "(made)" && path_rule(from, source) != "") continue
    shown = from == source ? source : source " (in " target_of(target) ")"
    n = split(opened[objects[i]], list, " ")
    for (j = 1; j <= n; j++)
      if (list[j] != source) judge(objects[i], from, list[j], shown)
  }
  for (i = 1; i <= built; i++) {
    split(builds[i], part, SUBSEP)
    if (index(part[2], folder[part[1]] "/") == 1) continue
    rule = path_rule(folder[part[1]], part[2])
    if (rule != "") bad(target_of(part[1]), part[2] " (a source of it)", rule)
  }
  for (pair in links) {
    split(pair, part, SUBSEP)
    if (comes_along(part[1], part[2])) continue
    rule = path_rule(folder[part[1]], folder[part[2]])
    if (rule != "") bad(target_of(part[1]), target_of(part[2]), rule)
  }
  for (i = 1; i <= name_count; i++) {
    split(named[i], part, "\t")
    # part: names, folder, what, where, path
    if (part[4] == "source" && (!is_ours(part[5]) || folder_of_data(part[5]))) continue
    if (part[4] == "build" && !is_ours(part[5])) continue
    to = part[4] == "source" || part[4] == "build" ? part[5] : folder[part[4]]
    rule = path_rule(part[2], to)
    if (rule == "") continue
    shown = part[4] == "source" ? part[5] : part[4] == "build" ? part[5] " (in the build)" : \
            part[5] " (what " target_of(part[4]) " makes)"
    bad(part[3] " (" part[2] "/)", shown, rule)
  }
  exit failed
}
