# Reads the names of every file of tests/, tools/ and bench/ that holds
# text, whatever its ending, one a line, and fails for each that names a file
# or a folder of another of the three by path, however it is written: in a
# CMake file, a script (with an ending or none) or a source; by a path
# ("${PROJECT_SOURCE_DIR}/bench/x", "$build/tools/x", "../../tests/x") or
# by its folders as separate quoted words (os.path.join(build, "tools",
# "headless")). The build shows much of this itself (record.awk judges what
# tests run and compile definitions hold); a path put together in a script
# or a source it cannot see. Comments are not read. A tool's own tests may
# name it, and a folder of data alone may be named by any (layers.awk).
# Variables: files, sources and c_cpp (those sources clang-format lays out).

BEGIN {
  read_tree(files, sources)
  while ((getline f < c_cpp) > 0) is_c_cpp[f] = 1
  close(c_cpp)
}

function judge_path(file, own, path,   top) {
  path = normalise(path)
  top = top_of(path)
  if (top == own || (top != "tests" && top != "tools" && top != "bench")) return
  if (path_rule(file, path) == "" || folder_of_data(path)) return
  bad(file, path, own "/ may not name a file of " top "/")
}

# Each path in `line` that starts with a folder's name.
function paths_in(file, own, line,   word) {
  while (match(line, /(^|[^A-Za-z0-9_.-])(tests|tools|bench)\/[A-Za-z0-9_][^ \t;"'(),]*/)) {
    word = substr(line, RSTART, RLENGTH)
    line = substr(line, RSTART + RLENGTH)
    sub(/^[^a-z]/, "", word)
    judge_path(file, own, word)
  }
}

# Each path in `line` given as quoted words parted by commas, the first a
# folder's name ("tools", "headless"); the name alone is but a word.
function joined_paths_in(file, own, line,   word) {
  while (match(line, /["'](tests|tools|bench)["']([ \t]*,[ \t]*["'][^"',]*["'])+/)) {
    word = substr(line, RSTART, RLENGTH)
    line = substr(line, RSTART + RLENGTH)
    gsub(/["' \t]/, "", word)
    gsub(/,/, "/", word)
    judge_path(file, own, word)
  }
}

{
  file = $0
  own = top_of(file)
  while ((getline line < file) > 0) {
    if (file in is_c_cpp) {
      # What a source includes, the build judges.
      if (line ~ /^[ \t]*#[ \t]*include/) continue
      gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, "", line)
      sub(/\/\/.*/, "", line)
    } else {
      sub(/(^|[ \t])#.*/, "", line)
    }
    paths_in(file, own, line)
    joined_paths_in(file, own, line)
  }
  close(file)
}

END { exit failed }
