# Turns what build_record.sh gathered into its lines. Reads, in order: each
# path the records name and the file it is (absolute, tab, followed through
# links), the lines of build_record.jq, Ninja's dependency log, and those of
# build_record_tests.jq; with paths=1, only the two in the middle, for the
# paths to follow. Variables: src and bin as CMake names them, src_real
# and bin_real followed through links. Needs layers.awk (normalise, absolute).

BEGIN {
  # The prefixes a text may name the two folders by; the build folder may lie
  # inside the source folder, so the longer one wins where both match.
  prefix[1] = bin; prefix[2] = bin_real; prefix[3] = src; prefix[4] = src_real
  root_of[bin] = root_of[bin_real] = "build"
  root_of[src] = root_of[src_real] = "source"
}

# Where the file `real` (followed through links) lies: "build" or "source",
# its path from there in `rel`; "" outside both.
function place(real) {
  if (index(real, bin_real "/") == 1) { rel = substr(real, length(bin_real) + 2); return "build" }
  if (index(real, src_real "/") == 1) { rel = substr(real, length(src_real) + 2); return "source" }
  return ""
}

# The folder of the source tree that holds the CMakeLists.txt `file`, as
# CMake names it ("." for the root's).
function folder_of_list(file,   i, best) {
  for (i = 3; i <= 4; i++)
    if (index(file, prefix[i] "/") == 1 && length(prefix[i]) > length(best)) best = prefix[i]
  file = dir_of(substr(file, length(best) + 2))
  return file ~ /CMakeLists\.txt$/ ? "." : file
}

# Prints a names line for each path into the source or the build folder
# that `text` holds.
function names(folder, what, text,   at, i, pos, chosen, rest, end, path, where) {
  while (1) {
    at = 0
    for (i = 1; i <= 4; i++) {
      pos = index(text, prefix[i])
      if (pos > 0 && (at == 0 || pos < at || (pos == at && length(prefix[i]) > length(chosen)))) {
        at = pos
        chosen = prefix[i]
      }
    }
    if (at == 0) return
    rest = substr(text, at + length(chosen))
    text = rest
    # "/src" is not "/src2/x".
    if (rest != "" && rest !~ /^[\/ "';:=,)]/) continue
    end = match(rest, /[ "';:=,)]/)
    path = normalise(end ? substr(rest, 1, end - 1) : rest)
    text = end ? substr(rest, end) : ""
    if (path == "" || path ~ /^\.\.(\/|$)/) continue
    where = root_of[chosen]
    if (where == "build" && ((bin_real "/" path) in made)) where = made[bin_real "/" path]
    print "names\t" folder "\t" what "\t" where "\t" path
  }
}

# The first pass (paths=1) prints only the paths to follow.
paths && FILENAME ~ /targets$/ && $1 == "builds" { print absolute($3, src) }
paths && FILENAME ~ /targets$/ && $1 == "makes" { print absolute($3, bin) }
paths && FILENAME ~ /deps$/ && /^    / { sub(/^    /, ""); print absolute($0, bin) }
paths { next }

FILENAME ~ /real$/ { real[$1] = $2; next }

FILENAME ~ /targets$/ {
  if ($1 == "target") {
    print
    folder[$2] = $3
  } else if ($1 == "links") {
    print
  } else if ($1 == "builds") {
    if (place(real[absolute($3, src)]) == "source") print "builds\t" $2 "\t" rel
  } else if ($1 == "makes") {
    made[real[absolute($3, bin)]] = $2
  } else if ($1 == "defines") {
    # Named once every target's files are known.
    defines[++define_count] = $2 "\t" $3
  }
  next
}

# Ninja's log: "<object>: #deps <n>, deps mtime <t> (VALID)", then one
# opened file a line, indented, the source first.
FILENAME ~ /deps$/ && /^[^ ]/ {
  object = $0
  sub(/: (#deps|deps not found).*/, "", object)
  if ($0 !~ /\(VALID\)$/) {
    print "build_record.sh: no record of " object " since it was last built: build " bin " first" > "/dev/stderr"
    unbuilt = 1
  }
  objects++
  target = object
  sub(/\.dir\/.*/, "", target)
  sub(/.*CMakeFiles\//, "", target)
  first = 1
  next
}

FILENAME ~ /deps$/ && /^    / {
  sub(/^    /, "")
  where = place(real[absolute($0, bin)])
  if (first) source = where == "source" ? rel : "(made)"
  first = 0
  if (where == "source") print "opens\t" target "\t" source "\t" rel
  opened++
  next
}

FILENAME ~ /tests$/ { tests[++test_count] = $0 }

END {
  if (paths) exit
  if (!objects || !opened) {
    print "build_record.sh: Ninja's log names no object or no file opened" > "/dev/stderr"
    exit 1
  }
  for (i = 1; i <= define_count; i++) {
    split(defines[i], part, "\t")
    names(folder[part[1]], "target " part[1], part[2])
  }
  for (i = 1; i <= test_count; i++) {
    split(tests[i], part, "\t")
    names(folder_of_list(part[2]), "test " part[3], part[4])
  }
  exit unbuilt
}
