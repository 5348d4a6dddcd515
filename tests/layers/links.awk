# Reads the names of the CMakeLists.txt files, one a line, and holds what
# each target links (target_link_libraries, vantrel_link_targets, the DEPS of
# vantrel_library, the LIBS of vantrel_test, vantrel_benchmark and
# vantrel_fuzzer) to the table of layers, by the folders that define the
# target and the library. Libraries not made here (Qt, SDL, ...) are not
# judged; a list held in a variable is read from its set() in that file.

# The commands of `file`, without comments, one in command[file, 1..n].
function read_commands(file,   line, text, depth, n, i, c) {
  n = depth = 0
  text = ""
  while ((getline line < file) > 0) {
    sub(/(^|[ \t])#.*/, "", line)
    for (i = 1; i <= length(line); i++) {
      c = substr(line, i, 1)
      if (c == "(") depth++
      else if (c == ")" && --depth == 0) {
        command[file, ++n] = text line
        text = ""
        line = substr(line, i + 1)
        i = 0
      }
    }
    if (depth > 0) text = text line " "
  }
  close(file)
  commands[file] = n
}

# The words of the command: name into word[0], arguments into word[1..],
# each ${var} replaced by the values set() gave it in that file.
function words_of(cmd, file,   n, list, m, i, out, j, vals, k, v) {
  gsub(/"/, "", cmd)
  sub(/\)[^)]*$/, "", cmd)
  word[0] = cmd
  sub(/[ \t]*\(.*/, "", word[0])
  gsub(/^[ \t]+/, "", word[0])
  sub(/^[^(]*\(/, "", cmd)
  m = split(cmd, list, /[ \t]+/)
  out = 0
  for (i = 1; i <= m; i++) {
    if (list[i] == "") continue
    if (list[i] ~ /^\$\{[A-Za-z0-9_]+\}$/) {
      v = substr(list[i], 3, length(list[i]) - 3)
      k = split(value[file, v], vals, " ")
      for (j = 1; j <= k; j++) word[++out] = vals[j]
    } else {
      word[++out] = list[i]
    }
  }
  return out
}

function judge_link(file, target, lib,   from, to, rule) {
  if (!(lib in owner)) return
  from = target in owner ? owner[target] : layer(file)
  to = owner[lib]
  rule = layer_rule(from, to)
  if (rule != "") bad(file, lib " (" to "/)", rule)
}

{ files[++count] = $0 }

END {
  for (f = 1; f <= count; f++) {
    file = files[f]
    read_commands(file)
    for (c = 1; c <= commands[file]; c++) {
      n = words_of(command[file, c], file)
      if (word[0] == "set" && n >= 1) {
        v = ""
        for (i = 2; i <= n; i++) v = v " " word[i]
        value[file, word[1]] = v
      } else if (word[0] ~ /^(add_library|add_executable|vantrel_library|vantrel_test|vantrel_benchmark|vantrel_fuzzer)$/ &&
                 n >= 1) {
        owner[word[1]] = layer(file)
      }
    }
  }
  for (f = 1; f <= count; f++) {
    file = files[f]
    for (c = 1; c <= commands[file]; c++) {
      n = words_of(command[file, c], file)
      if (word[0] == "target_link_libraries" || word[0] == "vantrel_link_targets") {
        for (i = 2; i <= n; i++)
          if (word[i] !~ /^(PUBLIC|PRIVATE|INTERFACE)$/) judge_link(file, word[1], word[i])
      } else if (word[0] ~ /^(vantrel_library|vantrel_test|vantrel_benchmark|vantrel_fuzzer)$/) {
        listing = 0
        for (i = 2; i <= n; i++) {
          if (word[i] ~ /^[A-Z_]+$/) listing = word[i] == "DEPS" || word[i] == "LIBS"
          else if (listing) judge_link(file, word[1], word[i])
        }
      }
    }
  }
  exit failed
}
