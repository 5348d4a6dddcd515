# The scanner of road_calls_test.sh (which says what it checks). Run in the
# source folder with the pages as arguments: prints a line for every step of
# a road that the code no longer takes, naming the page, the road (its
# heading), the row and what is missing, and exits 1 when there is one.

# ---- Files, as the compiler takes in their code

# A line with its comments, strings and character literals emptied; a block
# comment or raw string left open goes on into the next line. A ' after a
# letter or digit is a digit separator: our sources have no prefixed
# character literals.
function clean(s,   out, i, n, c, j, k) {
  out = ""
  n = length(s)
  i = 1
  while (i <= n) {
    if (in_comment) {
      j = index(substr(s, i), "*/")
      if (!j) return out
      i += j + 1
      in_comment = 0
      out = out " "
      continue
    }
    if (raw_end != "") {
      j = index(substr(s, i), raw_end)
      if (!j) return out
      i += j + length(raw_end) - 1
      raw_end = ""
      out = out "\"\""
      continue
    }
    c = substr(s, i, 1)
    if (c == "/" && substr(s, i + 1, 1) == "/") return out
    if (c == "/" && substr(s, i + 1, 1) == "*") {
      in_comment = 1
      i += 2
      continue
    }
    if (c == "\"" && substr(s, i - 1, 1) == "R" && substr(s, i - 2, 1) !~ /[A-Za-z0-9_]/) {
      k = index(substr(s, i + 1), "(")
      raw_end = ")" substr(s, i + 1, k - 1) "\""
      i += k + 1
      continue
    }
    if (c == "\"" || (c == "'" && substr(s, i - 1, 1) !~ /[A-Za-z0-9_]/)) {
      for (j = i + 1; j <= n && substr(s, j, 1) != c; j++)
        if (substr(s, j, 1) == "\\") j++
      out = out c c
      i = j + 1
      continue
    }
    out = out c
    i++
  }
  return out
}

# Reads `path` once: its cleaned lines (code[path, 1..lines[path]]), with
# preprocessor lines and the groups of `#if 0` left blank, and the files it
# includes (includes[path]). Of a line inside any other preprocessor group
# the innermost group's directive goes to group[path, line] and its line to
# group_line[path, line]; an include guard (`#ifndef X` then `#define X`)
# is no group. False when there is no such file.
function load(path,   raw, line, n, depth, skipping, skip_depth, continued, name, open_text, open_line,
              guard, d, directive, constant) {
  if (path in lines) return lines[path] >= 0
  if ((getline raw < path) < 0) {
    lines[path] = -1
    return 0
  }
  close(path)
  in_comment = 0
  raw_end = ""
  n = depth = skipping = continued = 0
  guard = ""
  includes[path] = ""
  while ((getline raw < path) > 0) {
    line = clean(raw)
    if (continued || line ~ /^[ \t]*#/) {
      continued = raw ~ /\\$/
      directive = line
      gsub(/^[ \t]+|[ \t]+$/, "", directive)
      if (guard != "" && directive ~ "^#[ \t]*define[ \t]+" guard "([ \t]|$)") open_text[depth] = ""
      guard = ""
      if (line ~ /^[ \t]*#[ \t]*if/) {
        depth++
        open_text[depth] = directive
        open_line[depth] = n + 1
        if (directive ~ /^#[ \t]*ifndef[ \t]+[A-Za-z_][A-Za-z0-9_]*$/) {
          guard = directive
          sub(/^#[ \t]*ifndef[ \t]+/, "", guard)
        }
        # The branch a constant condition takes is no group: it always runs.
        if (line ~ /^[ \t]*#[ \t]*if[ \t]+(1|true)[ \t]*$/) open_text[depth] = ""
        constant[depth] = line ~ /^[ \t]*#[ \t]*if[ \t]+(0|false)[ \t]*$/
        if (!skipping && constant[depth]) {
          skipping = 1
          skip_depth = depth
        }
      } else if (line ~ /^[ \t]*#[ \t]*(else|elif)/) {
        if (skipping && depth == skip_depth) skipping = 0
        if (depth > 0) {
          open_text[depth] = constant[depth] && directive ~ /^#[ \t]*else/ ? "" : directive " (of " open_text[depth] ")"
          open_line[depth] = n + 1
          constant[depth] = 0
        }
      } else if (line ~ /^[ \t]*#[ \t]*endif/) {
        if (skipping && depth == skip_depth) skipping = 0
        depth--
      } else if (!skipping && raw ~ /^[ \t]*#[ \t]*include[ \t]*"/) {
        name = raw
        sub(/^[^"]*"/, "", name)
        sub(/".*/, "", name)
        includes[path] = includes[path] " " name
      }
      line = ""
    } else if (skipping) {
      line = ""
    }
    code[path, ++n] = line
    for (d = depth; d > 0 && open_text[d] == ""; d--) {}
    if (d > 0 && line != "") {
      group[path, n] = open_text[d]
      group_line[path, n] = open_line[d]
    }
  }
  close(path)
  lines[path] = n
  return 1
}

# File `path` and the files of ours it includes, near or far, as a list
# separated by blanks.
function sources_of(path,   list, todo, seen, k, n, parts, i, m) {
  if (path in closure) return closure[path]
  list = path
  seen[path] = 1
  n = split(path, todo, " ")
  for (k = 1; k <= n; k++) {
    load(todo[k])
    m = split(includes[todo[k]], parts, " ")
    for (i = 1; i <= m; i++) {
      if ((parts[i] in seen) || !load(parts[i])) continue
      seen[parts[i]] = 1
      todo[++n] = parts[i]
      list = list " " parts[i]
    }
  }
  return closure[path] = list
}

# ---- Classes

# The class heads of the files under each folder the roads pass through:
# base[derived] and derived_of[base], lists separated by blanks.
function read_class_heads(tops,   command, line, name, list, parts, n, i, b) {
  command = "grep -rshE --include='*.h' --include='*.cpp' " \
            "'^[[:space:]]*(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*([[:space:]]+final)?[[:space:]]*:[^:]' " tops
  while ((command | getline line) > 0) {
    sub(/^[ \t]*(class|struct)[ \t]+/, "", line)
    name = line
    sub(/[^A-Za-z0-9_].*/, "", name)
    list = substr(line, length(name) + 1)
    sub(/^[^:]*:/, "", list)
    sub(/\{.*/, "", list)
    n = split(list, parts, ",")
    for (i = 1; i <= n; i++) {
      b = parts[i]
      sub(/<.*/, "", b)
      sub(/[ \t]+$/, "", b)
      sub(/.*[^A-Za-z0-9_]/, "", b)
      if (b == "") continue
      base[name] = base[name] " " b
      derived_of[b] = derived_of[b] " " name
    }
  }
  close(command)
}

function mark_related(graph, cls, x, depth,   list, n, i) {
  if (depth > 20 || ((cls, x, graph) in walked)) return
  walked[cls, x, graph] = 1
  related[cls, x] = 1
  n = split(graph == "up" ? base[x] : derived_of[x], list, " ")
  for (i = 1; i <= n; i++) mark_related(graph, cls, list[i], depth + 1)
}

# Whether a call on class x may reach class cls: x is cls, derives from it
# or is one of its bases (a call through an interface reaches the class
# that implements it).
function is_related(x, cls) {
  if (!(cls in related_known)) {
    related_known[cls] = 1
    mark_related("up", cls, cls, 0)
    mark_related("down", cls, cls, 0)
  }
  return (cls, x) in related
}

# ---- The caller's body

# The line of a definition in `path` at or after `from` matching `re`, or 0;
# the line and column of its "{" go to brace_line and brace_col.
function find(path, re, from,   i, j, k, text, c) {
  for (i = from; i <= lines[path]; i++) {
    if (code[path, i] !~ re) continue
    for (j = i; j <= lines[path] && j < i + 20; j++) {
      text = code[path, j]
      if (j == i) {
        match(text, re)
        text = substr(text, RSTART + RLENGTH)
      }
      for (k = 1; k <= length(text); k++) {
        c = substr(text, k, 1)
        if (c == ";") break
        if (c == "{") {
          brace_line = j
          brace_col = k + length(code[path, j]) - length(text)
          return i
        }
      }
      if (k <= length(text)) break  # a ";" came first
    }
  }
  return 0
}

# Where the statement that starts at or after `from` ends: its block's
# closing brace, or its ";".
function statement_end(s, from,   i, c, depth) {
  depth = 0
  for (i = from; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "{" || c == "(") {
      depth++
    } else if (c == "}" || c == ")") {
      if (--depth == 0 && c == "}") return i
    } else if (c == ";" && depth == 0) {
      return i
    }
  }
  return length(s)
}

function drop_false_branches(s,   re, start) {
  re = "(^|[^A-Za-z0-9_])if[ \t\n]*(constexpr[ \t\n]*)?\\([ \t\n]*(false|0)[ \t\n]*\\)"
  while (match(s, re)) {
    start = substr(s, RSTART, 1) == "i" ? RSTART : RSTART + 1
    s = substr(s, 1, start - 1) substr(s, statement_end(s, RSTART + RLENGTH) + 1)
  }
  return s
}

# A handler runs only when something throws: a step of a road is not there.
function drop_catch_blocks(s,   re, start) {
  re = "(^|[^A-Za-z0-9_])catch[ \t\n]*\\("
  while (match(s, re)) {
    start = substr(s, RSTART, 1) == "c" ? RSTART : RSTART + 1
    s = substr(s, 1, start - 1) substr(s, statement_end(s, RSTART + RLENGTH - 1) + 1)
  }
  return s
}

# The word that starts at position i of s, when a word starts there.
function word_at(s, i,   w) {
  if (i > 1 && substr(s, i - 1, 1) ~ /[A-Za-z0-9_]/) return ""
  w = substr(s, i)
  if (!match(w, /^[A-Za-z_][A-Za-z0-9_]*/)) return ""
  return substr(w, 1, RLENGTH)
}

# Of the body of a switch on the constant `value`, what runs: from the label
# that the constant picks (its case, else default; a label that is no plain
# number may be any) to the first break, continue or goto at the switch's
# own level, or through its first return or throw there.
function constant_switch_runs(body, value,   i, c, depth, w, n, starts, label, colon, has_case, default_at, k,
                              kept, stop, j) {
  depth = n = has_case = default_at = 0
  for (i = 1; i <= length(body); i++) {
    c = substr(body, i, 1)
    if (c == "{" || c == "(") depth++
    else if (c == "}" || c == ")") depth--
    if (depth != 0 || (w = word_at(body, i)) == "") continue
    if (w != "case" && w != "default") continue
    for (colon = i + length(w); colon <= length(body); colon++)
      if (substr(body, colon, 1) == ":" && substr(body, colon + 1, 1) != ":" && substr(body, colon - 1, 1) != ":")
        break
    label = substr(body, i + length(w), colon - i - length(w))
    gsub(/[ \t\n]/, "", label)
    sub(/[uUlL]+$/, "", label)
    if (w == "default") {
      default_at = colon + 1
    } else if (label !~ /^-?[0-9]+$/) {
      starts[++n] = colon + 1
    } else if (label + 0 == value) {
      starts[++n] = colon + 1
      has_case = 1
    }
    i = colon
  }
  if (!has_case && default_at) starts[++n] = default_at
  kept = ""
  for (k = 1; k <= n; k++) {
    depth = 0
    stop = length(body) + 1
    for (j = starts[k]; j <= length(body) && stop > length(body); j++) {
      c = substr(body, j, 1)
      if (c == "{" || c == "(") depth++
      else if (c == "}" || c == ")") depth--
      if (depth != 0) continue
      w = word_at(body, j)
      if (w == "break" || w == "continue" || w == "goto") stop = j
      else if (w == "return" || w == "throw") stop = statement_end(body, j) + 1
    }
    kept = kept substr(body, starts[k], stop - starts[k]) ";\n"
  }
  return kept
}

# A switch on a constant keeps only what it runs.
function drop_constant_switches(s,   re, head, value, open, shut, start) {
  re = "(^|[^A-Za-z0-9_])switch[ \t\n]*\\([ \t\n]*(true|false|-?[0-9]+[uUlL]*)[ \t\n]*\\)[ \t\n]*\\{"
  while (match(s, re)) {
    start = substr(s, RSTART, 1) == "s" ? RSTART : RSTART + 1
    head = substr(s, RSTART, RLENGTH)
    value = head
    sub(/^[^(]*\([ \t\n]*/, "", value)
    sub(/[ \t\n]*\).*/, "", value)
    sub(/[uUlL]+$/, "", value)
    value = value == "true" ? 1 : value == "false" ? 0 : value + 0
    open = RSTART + RLENGTH - 1
    shut = statement_end(s, open)
    s = substr(s, 1, start - 1) "{" constant_switch_runs(substr(s, open + 1, shut - open - 1), value) "}" \
        substr(s, shut + 1)
  }
  return s
}

# Nothing after a return or a throw at the body's own level (not the
# statement of an if, else or loop) is ever reached.
function cut_after_return(s,   i, c, depth, last, w) {
  depth = 0
  last = ""
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "{" || c == "(") depth++
    else if (c == "}" || c == ")") depth--
    if (depth == 1 && (last == "{" || last == ";" || last == "}") && ((w = word_at(s, i)) == "return" || w == "throw"))
      return substr(s, 1, statement_end(s, i)) "\n}"
    if (c !~ /[ \t\n]/) last = c
  }
  return s
}

# What of a body runs, as far as its text shows.
function what_runs(s) { return cut_after_return(drop_constant_switches(drop_catch_blocks(drop_false_branches(s)))) }

# The last line of the block whose "{" is at or after line `from` of `path`,
# or 0 when a ";" comes first (a declaration).
function block_end(path, from,   j, k, text, c, depth, started) {
  depth = started = 0
  for (j = from; j <= lines[path]; j++) {
    text = code[path, j]
    for (k = 1; k <= length(text); k++) {
      c = substr(text, k, 1)
      if (c == ";" && !started) return 0
      if (c == "{") started = ++depth
      else if (c == "}" && --depth == 0) return j
    }
  }
  return 0
}

# The text of the parameters of the definition at line `start` of `path`
# whose name matches `re`, without blanks: "(intn)".
function parameters_at(path, start, re,   text, j, k, c, depth) {
  text = code[path, start]
  match(text, re)
  text = substr(text, RSTART + RLENGTH - 1)
  for (j = start + 1; j <= lines[path] && j < start + 10; j++) text = text " " code[path, j]
  depth = 0
  for (k = 1; k <= length(text); k++) {
    c = substr(text, k, 1)
    if (c == "(") depth++
    else if (c == ")" && --depth == 0) break
  }
  text = substr(text, 1, k)
  gsub(/[ \t]+/, "", text)
  return text
}

# The definitions of function `name` (of class or namespace `cls`, or free)
# in `path` whose parameters are `params` (any when ""), into def_line[],
# def_brace_line[] and def_brace_col[]: spelt `cls::name(` anywhere (after
# the classes that hold cls, for a nested one), or, if none is, bare inside
# the class, struct or namespace. Returns the count.
function definitions_of(cls, name, params, path,   type, re, count, from, limit, start, i, end, pass) {
  type = "^[ \t]*((\\[\\[[^]]*\\]\\]|[A-Za-z_][A-Za-z0-9_:<>,*&]*)[ \t*&]+)*"
  count = 0
  for (pass = cls != "" ? 1 : 2; pass <= 2 && !count; pass++) {
    from = 1
    limit = lines[path]
    re = type (pass == 1 ? "([A-Za-z_][A-Za-z0-9_]*::)*" cls "::" : "") name "\\("
    if (pass == 2 && cls != "") {
      from = 0
      for (i = 1; i <= lines[path] && !from; i++)
        if (code[path, i] ~ "(class|struct|namespace)[ \t]+" cls "([^A-Za-z0-9_;]|$)" && (end = block_end(path, i)))
          from = i
      if (!from) break
      limit = end
    }
    while ((start = find(path, re, from)) && start <= limit) {
      end = block_end(path, brace_line)
      if (params == "" || parameters_at(path, start, re) == params) {
        def_line[++count] = start
        def_brace_line[count] = brace_line
        def_brace_col[count] = brace_col
      }
      if (!end) break
      from = end + 1
    }
  }
  return count
}

# The body of the definition at def_line[d] of `path`, less what never runs,
# and, into plain_body, the same less what stands inside a preprocessor
# group. Its lines go to caller_first and caller_last.
function body_of(d, path,   i, k, c, depth, body, plain, text, first, piece) {
  caller_first = def_line[d]
  depth = 0
  body = plain = ""
  for (i = def_brace_line[d]; i <= lines[path]; i++) {
    text = code[path, i]
    first = i == def_brace_line[d] ? def_brace_col[d] : 1
    for (k = first; k <= length(text); k++) {
      c = substr(text, k, 1)
      if (c == "{") {
        depth++
      } else if (c == "}" && --depth == 0) {
        caller_last = i
        piece = substr(text, first, k - first + 1)
        plain_body = what_runs(plain ((path, i) in group ? "}" : piece))
        return what_runs(body piece)
      }
    }
    body = body substr(text, first) "\n"
    plain = plain ((path, i) in group ? "" : substr(text, first)) "\n"
  }
  return ""
}

# The first line of the caller's body inside a preprocessor group that has
# `name(` in it, or 0.
function grouped_call_line(path, name,   i) {
  for (i = caller_first; i <= caller_last; i++)
    if (((path, i) in group) && code[path, i] ~ "(^|[^A-Za-z0-9_])" name "[ \t]*[(<]") return i
  return 0
}

# ---- Calls

function skip_blanks(s, i) {
  while (i > 0 && substr(s, i, 1) ~ /[ \t\n]/) i--
  return i
}

# From the closing bracket at i back to just before the one that opens it.
function skip_group(s, i,   depth, c) {
  depth = 0
  for (; i > 0; i--) {
    c = substr(s, i, 1)
    if (c == ")" || c == "]") depth++
    else if ((c == "(" || c == "[") && --depth == 0) return i - 1
  }
  return 0
}

function name_ending_at(s, i,   j) {
  for (j = i; j > 0 && substr(s, j, 1) ~ /[A-Za-z0-9_]/; j--) {}
  return substr(s, j + 1, i - j)
}

# The text inside the brackets that open at position i of s.
function group_inside(s, i,   depth, j, c) {
  depth = 0
  for (j = i; j <= length(s); j++) {
    c = substr(s, j, 1)
    if (c == "(" || c == "[" || c == "{") depth++
    else if ((c == ")" || c == "]" || c == "}") && --depth == 0) break
  }
  return substr(s, i + 1, j - i - 1)
}

# What each call of `name` in `body` (each assignment to it, when
# `assigned`) is made on, into made_on[1..count]: "bare", "qualified Q"
# (Q::name), "object Q|a b" for a call on an object (the names of its
# expression, `drivers screens` of `drivers.screens[i]->name(`, `host` of
# `host().name(`; Q the class of a leading `Q::`, else empty) or "unknown";
# where it stands into made_at[], and its arguments (the value assigned)
# into made_args[]. Returns the count.
function calls_of(body, name, assigned,   re, rest, offset, count, at, i, depth, chain, qualifier, part) {
  re = "(^|[^A-Za-z0-9_])" name (assigned ? "[ \t\n]*=([^=]|$)" : "(<[^()]*>)?[ \t\n]*\\(")
  rest = body
  offset = count = 0
  while (match(rest, re)) {
    at = offset + RSTART + (RSTART == 1 && substr(rest, 1, 1) == substr(name, 1, 1) ? 0 : 1)
    offset += RSTART + RLENGTH - 1
    rest = substr(body, offset + 1)
    made_at[count + 1] = at
    if (assigned) {
      i = at + length(name) + index(substr(body, at + length(name)), "=")
      made_args[count + 1] = substr(body, i, statement_end(body, i) - i)
    } else {
      made_args[count + 1] = group_inside(body, offset)
    }
    i = skip_blanks(body, at - 1)
    if (substr(body, i - 1, 2) == "::") {
      i = skip_blanks(body, i - 2)
      if (substr(body, i, 1) == ">") {  # Class<T>::name
        for (depth = 0; i > 0; i--) {
          if (substr(body, i, 1) == ">") depth++
          else if (substr(body, i, 1) == "<" && --depth == 0) break
        }
        i--
      }
      made_on[++count] = "qualified " name_ending_at(body, i)
    } else if (substr(body, i, 1) == "." || substr(body, i - 1, 2) == "->") {
      chain = qualifier = ""
      while (1) {
        i = skip_blanks(body, substr(body, i, 1) == "." ? i - 1 : i - 2)
        while (substr(body, i, 1) == ")" || substr(body, i, 1) == "]") i = skip_blanks(body, skip_group(body, i))
        part = name_ending_at(body, i)
        if (part == "") {
          chain = ""
          break
        }
        chain = part (chain == "" ? "" : " " chain)
        i = skip_blanks(body, i - length(part))
        if (substr(body, i - 1, 2) == "::") {
          qualifier = name_ending_at(body, skip_blanks(body, i - 2))
          break
        }
        if (substr(body, i, 1) != "." && substr(body, i - 1, 2) != "->") break
      }
      made_on[++count] = chain == "" ? "unknown" : chain == "this" ? "bare" : "object " qualifier "|" chain
    } else {
      made_on[++count] = "bare"
    }
  }
  return count
}

# The type before position i of a line, back to the line's start or a ; { }
# or a ( or , that no "<" holds.
function type_before(line, i,   depth, c, j) {
  depth = 0
  for (j = i; j > 0; j--) {
    c = substr(line, j, 1)
    if (c == ">") depth++
    else if (c == "<") depth--
    else if (c == ";" || c == "{" || c == "}" || ((c == "(" || c == ",") && depth == 0)) break
  }
  return substr(line, j + 1, i - j)
}

# Adds to `types` the names in the type of each declaration of `id` in lines
# first..last of `path`: id, not after ".", "->" or "::", followed by one of
# ; = , ) [ { ( : or the line's end, after a type of names, "::", "<...>",
# "*" and "&" (`std::unique_ptr<DrvVideo> screens[2];`, `AudioRing* ring :
# lost`, `_Interface& host() const;`); followed only by what `follow` allows
# when it is given. Returns whether it found one.
function add_declared_types(id, path, first, last, types, follow,   i, line, re, offset, at, type, names, m, k,
                            found) {
  re = "(^|[^A-Za-z0-9_.>:])" id "[ \t]*(\\[[^]]*\\])*[ \t]*" (follow != "" ? follow : "([;=,)[{(:]|$)")
  found = 0
  for (i = first; i <= last; i++) {
    line = code[path, i]
    if (index(line, id) == 0) continue
    offset = 0
    while (match(substr(line, offset + 1), re)) {
      at = offset + RSTART + (RSTART == 1 && substr(line, offset + 1, length(id)) == id ? 0 : 1)
      offset += RSTART + RLENGTH - 1
      type = type_before(line, at - 1)
      gsub(/^[ \t]+|[ \t]+$/, "", type)
      if (type !~ /^[A-Za-z_][A-Za-z0-9_:<>, \t*&]*$/) continue
      if (type ~ /^(return|else|case|new|delete|throw|goto|using|co_return|co_yield|co_await)([^A-Za-z0-9_]|$)/) continue
      m = split(type, names, /[^A-Za-z0-9_]+/)
      for (k = 1; k <= m; k++)
        if (names[k] != "") types[names[k]] = found = 1
    }
  }
  return found
}

# The lines of the definition of class `cls` among `files` (a list), into
# body_path, body_first and body_last; false when none holds it.
function class_body(cls, files,   list, n, f, i, j, k, text, c, depth, started) {
  n = split(files, list, " ")
  for (f = 1; f <= n; f++) {
    for (i = 1; i <= lines[list[f]]; i++) {
      if (code[list[f], i] !~ "(class|struct)[ \t]+" cls "([^A-Za-z0-9_;]|$)") continue
      depth = started = 0
      for (j = i; j <= lines[list[f]]; j++) {
        text = code[list[f], j]
        for (k = 1; k <= length(text); k++) {
          c = substr(text, k, 1)
          if (c == ";" && !started) break
          if (c == "{") started = ++depth
          else if (c == "}" && --depth == 0) {
            body_path = list[f]
            body_first = i
            body_last = j
            return 1
          }
        }
        if (k <= length(text)) break  # a declaration, no definition
      }
    }
  }
  return 0
}

# Adds to `types` the types of member `id` of class `cls` or a class it
# derives from, as defined among `files`.
function add_member_types(id, cls, files, types, depth,   list, n, i, found) {
  if (depth > 20) return 0
  found = class_body(cls, files) && add_declared_types(id, body_path, body_first, body_last, types)
  n = split(base[cls], list, " ")
  for (i = 1; i <= n; i++)
    if (add_member_types(id, list[i], files, types, depth + 1)) found = 1
  return found
}

# Whether class `cls` or a class it derives from declares `id` as a
# function ("(" follows it) or, for `data`, as data: a value or a pointer,
# to a function too (`void (*id)(int);`).
function declares(id, cls, files, data, depth,   list, n, i, unused) {
  if (depth > 20) return 0
  if (class_body(cls, files)) {
    if (add_declared_types(id, body_path, body_first, body_last, unused, data ? "([;={[]|$)" : "\\(")) return 1
    if (data)
      for (i = body_first; i <= body_last; i++)
        if (code[body_path, i] ~ "\\([ \t]*[*&][ \t]*" id "[ \t]*\\)[ \t]*\\(") return 1
  }
  n = split(base[cls], list, " ")
  for (i = 1; i <= n; i++)
    if (declares(id, list[i], files, data, depth + 1)) return 1
  return 0
}

# Whether the object of a call (made_on's "Q|a b") is of a class related to
# `callee_cls`. Its first name is the caller's class for `this`, or looked
# up as a member of Q, else where the compiler finds it first: a local or a
# parameter of the caller, a member of its class, anything declared in its
# file or the headers it includes. Each further name is a member of the
# types found so far. A lone name that is a class is a temporary of it.
# The names of the object's type go to call_types.
function object_counts(object, callee_cls, cls, path,   files, qualifier, chain, n, k, f, list, m, types, next_types, t,
                       any) {
  files = sources_of(path)
  qualifier = substr(object, 1, index(object, "|") - 1)
  n = split(substr(object, index(object, "|") + 1), chain, " ")
  call_types = " " chain[1] " "
  if (n == 1 && qualifier == "" && is_related(chain[1], callee_cls)) return 1
  if (chain[1] == "this") {
    types[cls] = 1
  } else if (qualifier != "") {
    add_member_types(chain[1], qualifier, files, types, 0)
  } else if (!add_declared_types(chain[1], path, caller_first, caller_last, types) &&
             !(cls != "" && add_member_types(chain[1], cls, files, types, 0))) {
    m = split(files, list, " ")
    for (f = 1; f <= m; f++) add_declared_types(chain[1], list[f], 1, lines[list[f]], types)
  }
  for (k = 2; k <= n; k++) {
    split("", next_types)
    any = 0
    for (t in types)
      if (add_member_types(chain[k], t, files, next_types, 0)) any = 1
    split("", types)
    if (!any) return 0
    for (t in next_types) types[t] = 1
  }
  call_types = " "
  for (t in types) call_types = call_types t " "
  for (t in types)
    if (is_related(t, callee_cls)) return 1
  return 0
}

# Whether a call of class `callee_cls`, made as `how` (from calls_of) in a
# caller of class `cls` (or none) in `path`, counts; the names of the type
# it is made on go to call_types.
function call_counts(callee_cls, how, cls, path) {
  call_types = " "
  if (how == "bare") {
    call_types = " " cls " "
    return cls != "" && is_related(cls, callee_cls)
  }
  if (how ~ /^qualified /) {
    call_types = " " substr(how, 11) " "
    return is_related(substr(how, 11), callee_cls)
  }
  if (how ~ /^object /) return object_counts(substr(how, 8), callee_cls, cls, path)
  return 0
}

# ---- Pages

function trim(s) {
  gsub(/[` \t]/, "", s)
  return s
}

function without_blanks(s) {
  gsub(/[ \t\n]+/, "", s)
  return s
}

function is_null(s) { return without_blanks(s) ~ /^(nullptr|NULL|0|\{\})$/ }

# Whether `needle` stands in `hay` on its own, run into no name on either
# side.
function holds_token(hay, needle,   from, at, before, after) {
  from = 1
  while ((at = index(substr(hay, from), needle))) {
    at += from - 1
    before = at > 1 ? substr(hay, at - 1, 1) : ""
    after = substr(hay, at + length(needle), 1)
    if (!(needle ~ /^[A-Za-z0-9_]/ && before ~ /[A-Za-z0-9_]/) && !(needle ~ /[A-Za-z0-9_]$/ && after ~ /[A-Za-z0-9_]/))
      return 1
    from = at + 1
  }
  return 0
}

# The class (or namespace) of `Class::name`, or "" for a free `name`.
function class_of(f) {
  if (f !~ /::/) return ""
  sub(/::[^:]*$/, "", f)
  sub(/.*::/, "", f)
  return f
}

function last_name(f) {
  sub(/.*::/, "", f)
  return f
}

# Whether a row whose callee is `callee` leads to the caller `caller`: the
# same name, free in both or with classes related in both (a call through
# an interface reaches the class that implements it).
function leads_to(callee, caller) {
  if (last_name(callee) != last_name(caller)) return 0
  if (callee !~ /::/ || caller !~ /::/) return callee !~ /::/ && caller !~ /::/
  return is_related(class_of(caller), class_of(callee))
}

# Whether the argument text `args` names the function `f`, or its class.
function names_function(args, f,   parts, n, k) {
  n = split(args, parts, /[^A-Za-z0-9_]+/)
  for (k = 1; k <= n; k++)
    if (parts[k] != "" && (parts[k] == last_name(f) || parts[k] == class_of(f))) return 1
  return 0
}

function report(text) {
  print where ": " text
  bad = 1
}

# The rows of a page's roads into row_*[1..n] and, for each callee j of row
# i, callee_*[i, j]; road_first[i] and road_last[i] bound row i's road.
function read_rows(page,   line, in_table, n, tables, heading, road, first, i, cells, caller, mark, list, m, before,
                   after, callee) {
  n = in_table = tables = 0
  heading = page
  while ((getline line < page) > 0) {
    if (line ~ /^#+ /) {
      heading = line
      sub(/^#+ +/, "", heading)
      tables = 0
    }
    if (line ~ /^\| *Caller *\| *In *\| *Calls *\|/) {
      in_table = 1
      road = "road \"" heading "\"" (++tables > 1 ? " (its table " tables ")" : "")
      first = n + 1
    } else if (in_table && line ~ /^\|/) {
      if (line !~ /^\| *-/) {
        row[++n] = line
        road_of[n] = road
        row_in_road[n] = n - first + 1
        road_first[n] = first
      }
    } else {
      in_table = 0
    }
  }
  close(page)
  for (i = n; i >= 1; i--) road_last[i] = i < n && road_first[i + 1] == road_first[i] ? road_last[i + 1] : i
  for (i = 1; i <= n; i++) {
    split(row[i], cells, "|")
    # The caller, `Class::name` or `Class::name(parameters)`, and its mark.
    caller = mark = cells[2]
    sub(/^[^`]*`/, "", caller)
    sub(/`.*/, "", caller)
    sub(/^[^`]*`[^`]*`/, "", mark)
    gsub(/^[ \t]+|[ \t]+$/, "", mark)
    row_named[i] = caller
    row_params[i] = ""
    if (index(caller, "(")) {
      row_params[i] = without_blanks(substr(caller, index(caller, "(")))
      caller = substr(caller, 1, index(caller, "(") - 1)
    }
    row_caller[i] = caller
    row_mark[i] = mark
    row_registrar[i] = ""
    if (match(mark, /^\(callback of `[^`]+`\)$/)) {
      row_registrar[i] = substr(mark, RSTART + 14, RLENGTH - 16)
      row_mark[i] = "(callback)"
    } else if (mark == "(callback)") {
      row_mark[i] = "(callback, unnamed)"
    }
    row_path[i] = trim(cells[3])
    # The callees: `name` or `name(argument)`, after "then" when the one
    # before is called first, and marked (pointer) or (set).
    list = cells[4]
    m = 0
    while (match(list, /`[^`]*`/)) {
      before = substr(list, 1, RSTART - 1)
      callee = substr(list, RSTART + 1, RLENGTH - 2)
      list = substr(list, RSTART + RLENGTH)
      after = list
      sub(/[,`].*/, "", after)
      gsub(/^[ \t]+|[ \t]+$/, "", after)
      m++
      callee_then[i, m] = before ~ /(^|[^A-Za-z])then([^A-Za-z]|$)/
      callee_kind[i, m] = after == "" ? "call" : after == "(pointer)" ? "pointer" : after == "(set)" ? "set" : after
      callee_has_args[i, m] = index(callee, "(") > 0
      callee_args[i, m] = ""
      if (callee_has_args[i, m]) {
        callee_args[i, m] = substr(callee, index(callee, "(") + 1)
        sub(/\)$/, "", callee_args[i, m])
        callee = substr(callee, 1, index(callee, "(") - 1)
      }
      callee_name[i, m] = callee
      callee_class_wanted[i, m] = ""
    }
    callee_count[i] = m
  }
  return n
}

# Whether a row of road_first[i]..`upto` lists a callee of kind `kind` that
# is function (or pointer) `f`.
function road_lists(i, upto, kind, f,   r, j) {
  for (r = road_first[i]; r <= upto; r++)
    for (j = 1; j <= callee_count[r]; j++)
      if (callee_kind[r, j] == kind && leads_to(callee_name[r, j], f)) return 1
  return 0
}

# For each callback row i, the registration: the first row above that calls
# its registering call with an argument that names it (or, for a
# constructor, with none: the object it is made on must then be of the
# constructor's class), into registered_in[i] (0 for none).
function find_registrations(n,   i, r, j, caller) {
  for (i = 1; i <= n; i++) {
    registered_in[i] = 0
    if (row_mark[i] != "(callback)") continue
    caller = row_caller[i]
    for (r = road_first[i]; r < i && !registered_in[i]; r++)
      for (j = 1; j <= callee_count[r] && !registered_in[i]; j++) {
        if (callee_kind[r, j] != "call" || !leads_to(callee_name[r, j], row_registrar[i])) continue
        if (callee_has_args[r, j] && names_function(callee_args[r, j], caller)) {
          registered_in[i] = r
        } else if (!callee_has_args[r, j] && last_name(caller) == class_of(caller)) {
          callee_class_wanted[r, j] = class_of(caller)
          registered_in[i] = r
        }
      }
  }
}

# The rules of a road that the page alone shows: each row reached, each
# callback registered, each pointer set.
function check_road_rows(i,   caller, mark, s, p, j) {
  caller = row_caller[i]
  mark = row_mark[i]
  if (mark == "(callback, unnamed)")
    report("the mark (callback) does not say what registers " caller ": it is (callback of `Class::name`), " \
           "and a row above calls Class::name with " caller)
  else if (mark != "" && mark != "(start)" && mark != "(callback)")
    report("the mark " mark " is neither (start) nor (callback of `Class::name`)")
  # The road must reach the caller: a row above calls it, or it begins the
  # road, or the page says where it is entered.
  if (i != road_first[i] && mark == "" && !road_lists(i, i - 1, "call", caller))
    report("the road does not reach " caller ": no row above calls it")
  # A callback is reached where a row above registers it; a pointer that
  # the registering call sets, a row above calls.
  if (mark == "(callback)") {
    if (!registered_in[i])
      report("the road does not show where " caller " is registered: no row above calls " row_registrar[i] \
             " with it")
    for (s = road_first[i]; s <= road_last[i]; s++) {
      if (!leads_to(row_registrar[i], row_caller[s])) continue
      for (p = 1; p <= callee_count[s]; p++)
        if (callee_kind[s, p] == "set" && !road_lists(i, i - 1, "pointer", callee_name[s, p]))
          report(row_registrar[i] " sets " callee_name[s, p] ", but no row above calls it")
    }
  }
  for (j = 1; j <= callee_count[i]; j++) {
    if (callee_kind[i, j] == "pointer" && !road_lists(i, road_last[i], "set", callee_name[i, j]))
      report("nothing on the road sets the pointer " callee_name[i, j] ": a row of the function that sets it, " \
             "with `" callee_name[i, j] "` (set), is missing")
    if (callee_kind[i, j] != "call" && callee_kind[i, j] != "pointer" && callee_kind[i, j] != "set")
      report("the mark " callee_kind[i, j] " of " callee_name[i, j] " is neither (pointer) nor (set)")
  }
}

# Whether the k-th call that calls_of found counts for callee j of row i,
# whose caller has class `cls` (or none) in `path`.
function call_fits(i, j, k, cls, path,   callee) {
  callee = callee_name[i, j]
  if (callee !~ /::/) {
    call_types = " "
    return made_on[k] == "bare"
  }
  return call_counts(class_of(callee), made_on[k], cls, path)
}

# Checks callee j of row i against the caller's body; returns where its
# first call stands (0 when it was reported).
function check_callee(i, j, cls, path, body, plain,   callee, last, kind, verb, count, k, fits, at, first_at,
                      args_seen, class_seen, null_only, wanted) {
  callee = callee_name[i, j]
  last = last_name(callee)
  kind = callee_kind[i, j]
  verb = kind == "set" ? "sets" : "calls"
  if (kind != "call" && kind != "pointer" && kind != "set") return 0
  if (callee !~ /::/ && cls != "" && declares(last, cls, sources_of(path), 0) + declares(last, cls, sources_of(path), 1)) {
    report("names " callee " bare, but " cls " has a member of that name: the page names it `" cls "::" last "`")
    return 0
  }
  if (kind == "call" && callee ~ /::/ && declares(last, class_of(callee), sources_of(path), 1) &&
      !declares(last, class_of(callee), sources_of(path), 0)) {
    report(callee " is data, no function: a pointer is marked (pointer), and a row shows what sets it")
    return 0
  }
  count = calls_of(body, last, kind == "set")
  if (!count) {
    report("no longer " verb " " callee ": no \"" last (kind == "set" ? " =" : "(") "\" in its body")
    return 0
  }
  first_at = fits = 0
  args_seen = !callee_has_args[i, j]
  wanted = callee_class_wanted[i, j]
  class_seen = wanted == ""
  null_only = kind == "set"
  for (k = 1; k <= count; k++) {
    if (!call_fits(i, j, k, cls, path)) continue
    fits = 1
    if (wanted != "" && index(call_types, " " wanted " ")) class_seen = 1
    if (kind == "set" && !is_null(made_args[k])) null_only = 0
    if (callee_has_args[i, j] && !holds_token(without_blanks(made_args[k]), without_blanks(callee_args[i, j]))) continue
    args_seen = 1
    if (!first_at) first_at = made_at[k]
  }
  if (!fits) {
    if (callee ~ /::/)
      report("no longer " verb " " callee ": no \"" last (kind == "set" ? " =" : "(") "\" on " class_of(callee) \
             " in its body")
    else report("no longer calls " callee ": its \"" last "(\" are calls of members, not of the free function")
    return 0
  }
  if (!args_seen || is_null(callee_args[i, j])) {
    report("calls " callee ", but not with " callee_args[i, j])
    return 0
  }
  if (!class_seen) {
    report("calls " callee ", but on no " wanted ", which the road's callback makes")
    return 0
  }
  if (null_only) {
    report("sets " callee " only to null")
    return 0
  }
  count = calls_of(plain, last, kind == "set")
  fits = 0
  for (k = 1; k <= count && !fits; k++) fits = call_fits(i, j, k, cls, path)
  if (!fits) {
    at = grouped_call_line(path, last)
    report(verb " " callee " only inside a preprocessor group (" group[path, at] ", line " group_line[path, at] \
           "), which the build may leave out")
  }
  return first_at
}

function check_page(page,   line, n, i, tops, seen, top, path, cls, name, body, plain, j, defs, k, lines_text,
                    first_at, before_at) {
  if ((getline line < page) < 0) {
    print page ": missing"
    return 1
  }
  close(page)
  n = read_rows(page)
  if (!n) {
    print page ": no table of road steps"
    return 1
  }
  tops = ""
  for (i = 1; i <= n; i++) {
    top = row_path[i]
    sub(/\/.*/, "", top)
    if (!(top in seen)) tops = tops " " top
    seen[top] = 1
  }
  read_class_heads(tops)
  find_registrations(n)

  bad = 0
  for (i = 1; i <= n; i++) {
    path = row_path[i]
    where = page ": " road_of[i] ", row " row_in_road[i] " (" row_named[i] ", " path ")"
    check_road_rows(i)
    cls = class_of(row_caller[i])
    name = last_name(row_caller[i])
    if (!load(path)) {
      report("no file " path)
      continue
    }
    defs = definitions_of(cls, name, row_params[i], path)
    if (!defs) {
      report("no definition of " name row_params[i] " in " path)
      continue
    }
    if (defs > 1) {
      lines_text = def_line[1]
      for (k = 2; k <= defs; k++) lines_text = lines_text ", " def_line[k]
      report(defs " definitions of " name row_params[i] " (lines " lines_text "): the page names which by its " \
             "parameters, as `" row_caller[i] "(int n)`, or one of them goes")
      continue
    }
    body = body_of(1, path)
    plain = plain_body
    before_at = 0
    for (j = 1; j <= callee_count[i]; j++) {
      first_at = check_callee(i, j, cls, path, body, plain)
      if (callee_then[i, j] && first_at && before_at && first_at < before_at)
        report("calls " callee_name[i, j] " before " callee_name[i, j - 1] ": the page says " \
               callee_name[i, j - 1] ", then " callee_name[i, j])
      before_at = first_at
    }
  }
  return bad
}

BEGIN {
  status = 0
  for (a = 1; a < ARGC; a++)
    if (check_page(ARGV[a])) status = 1
  if (!status) print "every road step calls the next"
  exit status
}
