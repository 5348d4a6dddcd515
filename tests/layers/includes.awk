# Reads the names of the sources, one a line, and judges each include of
# each as the compiler finds it: a quoted name beside the including file
# first (always so for "./" and "../"), then from the source folder, where
# an angled one is looked for only; ".." is resolved before the judging.
# An include through a macro cannot be followed, so it is refused.

function judge(file, target,   from, to, rule, a, b, parts) {
  from = layer(file)
  to = layer(target)
  if (!(from in may)) {
    if (!(from in told)) bad(file, target, layer_rule(from, to))
    told[from] = 1
    return
  }
  rule = layer_rule(from, to)
  if (rule != "") return bad(file, target, rule)
  if (from != "core" && from != "core/z80" && (to == "core" || to == "core/z80") &&
      index(looks_inside, " " from " ") == 0 &&
      index(" " (from == "host" ? host_core : public_core) " ", " " target " ") == 0)
    return bad(file, target, from "/ may use of core/ only " (from == "host" ? host_core : public_core))
  if (from != "frontend" || to != "frontend") return
  a = split(file, parts, "/") > 2 ? parts[2] : "root"
  b = split(target, parts, "/") > 2 ? parts[2] : "root"
  if (!(a in rank)) return bad(file, target, "frontend/" a "/ is not in the page's order of the front end")
  if (!(b in rank)) return bad(file, target, "frontend/" b "/ is not in the page's order of the front end")
  if (rank[b] > rank[a] || (rank[b] == rank[a] && a != b)) return bad(file, target, a " is not above " b)
  if (a == "main_window" && b == "emulation" && target != "frontend/emulation/host_windows.h")
    return bad(file, target, "the main window uses of the emulation only host_windows.h")
  if (a == "config_window" && b == "emulation" &&
      (target != "frontend/emulation/emu_host.h" || index(emu_host_pages, " " file " ") == 0))
    return bad(file, target, "the configuration window uses of the emulation only emu_host.h, " \
                             "in its audio, video and input pages")
}

{
  file = $0
  while ((getline line < file) > 0) {
    if (line !~ /^[ \t]*#[ \t]*include([ \t"<]|$)/) continue
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
    quote = substr(line, 1, 1)
    if (quote != "\"" && quote != "<") {
      sub(/[ \t]*(\/[\/*].*)?$/, "", line)
      bad(file, line, "an include through a macro, whose file cannot be judged")
      continue
    }
    name = substr(line, 2)
    if (quote == "<") sub(/>.*/, "", name)
    else sub(/".*/, "", name)
    beside = normalise(dir_of(file) "/" name)
    if (quote == "\"" && (name ~ /^\.\.?\// || beside in exists)) target = beside
    else target = normalise(name)
    if (target ~ /^\.\.(\/|$)/) bad(file, name, "an include from outside the source folder")
    else if (is_ours(target)) judge(file, target)
  }
  close(file)
}

END { exit failed }
