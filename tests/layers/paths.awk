# Reads the names of the CMakeLists.txt files and scripts of tests/, tools/
# and bench/, one a line, and fails for each that names a file of another
# of the three by path: a CMakeLists.txt a source of it (from the source
# folder or its own; a data folder may be shared), a script anything of it
# (a program built there is the other's as much as its sources).

function judge_path(file, own, path,   top) {
  top = top_of(path)
  if (top != own && (top == "tests" || top == "tools" || top == "bench"))
    bad(file, path, own "/ may not name a file of " top "/")
}

{
  file = $0
  dir = dir_of(file)
  own = top_of(file)
  cmake = file ~ /CMakeLists\.txt$/
  while ((getline line < file) > 0) {
    sub(/(^|[ \t])#.*/, "", line)
    if (cmake) {
      while (match(line, /\$\{CMAKE_(CURRENT_)?SOURCE_DIR\}\/[^ \t;")]+|(\.\.\/)+[^ \t;")]+/)) {
        word = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        if (word ~ /^\$\{CMAKE_SOURCE_DIR\}\//) path = normalise(substr(word, 21))
        else if (word ~ /^\$\{CMAKE_CURRENT_SOURCE_DIR\}\//) path = normalise(dir "/" substr(word, 29))
        else path = normalise(dir "/" word)
        if (path in exists) judge_path(file, own, path)
      }
    } else {
      while (match(line, /(^|[^A-Za-z0-9_.-])(tests|tools|bench)\/[A-Za-z0-9_][^ \t;"'()]*/)) {
        word = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        sub(/^[^a-z]/, "", word)
        judge_path(file, own, word)
      }
    }
  }
  close(file)
}

END { exit failed }
