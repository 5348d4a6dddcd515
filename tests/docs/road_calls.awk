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

# Nothing after a return at the body's own level (not the statement of an
# if, else or loop) is ever reached.
function cut_after_return(s,   i, c, depth, last) {
  depth = 0
  last = ""
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "{" || c == "(") depth++
    else if (c == "}" || c == ")") depth--
    if (depth == 1 && substr(s, i, 6) == "return" && substr(s, i - 1, 1) !~ /[A-Za-z0-9_]/ &&
        substr(s, i + 6, 1) !~ /[A-Za-z0-9_]/ && (last == "{" || last == ";" || last == "}"))
      return substr(s, 1, statement_end(s, i)) "\n}"
    if (c !~ /[ \t\n]/) last = c
  }
  return s
}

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
# def_brace_line[] and def_brace_col[]: spelt `cls::name(` anywhere, or, if
# none is, bare inside the class, struct or namespace. Returns the count.
function definitions_of(cls, name, params, path,   type, re, count, from, limit, start, i, end, pass) {
  type = "^[ \t]*([A-Za-z_][A-Za-z0-9_:<>,*&]*[ \t*&]+)*"
  count = 0
  for (pass = cls != "" ? 1 : 2; pass <= 2 && !count; pass++) {
    from = 1
    limit = lines[path]
    re = type (pass == 1 ? cls "::" : "") name "\\("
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
        plain_body = cut_after_return(drop_false_branches(plain ((path, i) in group ? "}" : piece)))
        return cut_after_return(drop_false_branches(body piece))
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

# What each call of `name` in `body` is made on, into made_on[1..count]:
# "bare", "qualified Q" (Q::name), "object Q|a b" for a call on an object
# (the names of its expression, `drivers screens` of
# `drivers.screens[i]->name(`, `host` of `host().name(`; Q the class of a
# leading `Q::`, else empty) or "unknown". Returns the count.
function calls_of(body, name,   re, rest, offset, count, at, i, depth, chain, qualifier, part) {
  re = "(^|[^A-Za-z0-9_])" name "(<[^()]*>)?[ \t\n]*\\("
  rest = body
  offset = count = 0
  while (match(rest, re)) {
    at = offset + RSTART + (RSTART == 1 && substr(rest, 1, 1) == substr(name, 1, 1) ? 0 : 1)
    offset += RSTART + RLENGTH - 1
    rest = substr(body, offset + 1)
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
# lost`, `_Interface& host() const;`). Returns whether it found one.
function add_declared_types(id, path, first, last, types,   i, line, re, offset, at, type, names, m, k, found) {
  re = "(^|[^A-Za-z0-9_.>:])" id "[ \t]*(\\[[^]]*\\])*[ \t]*([;=,)[{(:]|$)"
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

# Whether the object of a call (made_on's "Q|a b") is of a class related to
# `callee_cls`. Its first name is the caller's class for `this`, or looked
# up as a member of Q, else where the compiler finds it first: a local or a
# parameter of the caller, a member of its class, anything declared in its
# file or the headers it includes. Each further name is a member of the
# types found so far. A lone name that is a class is a temporary of it.
function object_counts(object, callee_cls, cls, path,   files, qualifier, chain, n, k, f, list, m, types, next_types, t, any) {
  files = sources_of(path)
  qualifier = substr(object, 1, index(object, "|") - 1)
  n = split(substr(object, index(object, "|") + 1), chain, " ")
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
  for (t in types)
    if (is_related(t, callee_cls)) return 1
  return 0
}

# Whether a call of class `callee_cls`, made as `how` (from calls_of) in a
# caller of class `cls` (or none) in `path`, counts.
function call_counts(callee_cls, how, cls, path) {
  if (how == "bare") return cls != "" && is_related(cls, callee_cls)
  if (how ~ /^qualified /) return is_related(substr(how, 11), callee_cls)
  if (how ~ /^object /) return object_counts(substr(how, 8), callee_cls, cls, path)
  return 0
}

# ---- Pages

function trim(s) {
  gsub(/[` \t]/, "", s)
  return s
}

# Whether a row whose callee is `callee` leads to the caller `caller`: the
# same name, and a class related to the caller's (a call through an
# interface reaches the class that implements it) unless one is bare.
function leads_to(callee, caller,   a, b, ca, cb) {
  a = callee
  b = caller
  sub(/.*::/, "", a)
  sub(/.*::/, "", b)
  if (a != b) return 0
  if (callee !~ /::/) return 1
  if (caller !~ /::/) return 0
  ca = callee
  cb = caller
  sub(/::[^:]*$/, "", ca)
  sub(/.*::/, "", ca)
  sub(/::[^:]*$/, "", cb)
  sub(/.*::/, "", cb)
  return is_related(cb, ca)
}

function report(text) {
  print where ": " text
  bad = 1
}

function check_page(page,   line, in_table, n, row, i, tops, seen, top, cells, caller, path, cls, name, body,
                    list, callees, m, j, callee, last, callee_cls, count, k, counted, heading, tables, road, named,
                    road_of, row_in_road, road_first, mark, params, defs, lines_text, plain, at, r, reached, first) {
  if ((getline line < page) < 0) {
    print page ": missing"
    return 1
  }
  close(page)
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
  if (!n) {
    print page ": no table of road steps"
    return 1
  }
  tops = ""
  for (i = 1; i <= n; i++) {
    split(row[i], cells, "|")
    top = trim(cells[3])
    sub(/\/.*/, "", top)
    if (!(top in seen)) tops = tops " " top
    seen[top] = 1
  }
  read_class_heads(tops)

  bad = 0
  for (i = 1; i <= n; i++) {
    split(row[i], cells, "|")
    # The caller, `Class::name` or `Class::name(parameters)`, and its mark.
    caller = mark = cells[2]
    sub(/^[^`]*`/, "", caller)
    sub(/`.*/, "", caller)
    sub(/^[^`]*`[^`]*`/, "", mark)
    gsub(/^[ \t]+|[ \t]+$/, "", mark)
    named = caller
    params = ""
    if (index(caller, "(")) {
      params = substr(caller, index(caller, "("))
      gsub(/[ \t]+/, "", params)
      caller = substr(caller, 1, index(caller, "(") - 1)
    }
    path = trim(cells[3])
    where = page ": " road_of[i] ", row " row_in_road[i] " (" named ", " path ")"
    if (mark != "" && mark != "(start)" && mark != "(callback)")
      report("the mark " mark " is neither (start) nor (callback)")
    # The road must reach the caller: a row above calls it, or it begins the
    # road, or the page says where it is entered.
    if (i != road_first[i] && mark == "") {
      reached = 0
      for (r = road_first[i]; r < i && !reached; r++) {
        list = row[r]
        sub(/^\|[^|]*\|[^|]*\|/, "", list)
        while (!reached && match(list, /`[^`]*`/)) {
          reached = leads_to(substr(list, RSTART + 1, RLENGTH - 2), caller)
          list = substr(list, RSTART + RLENGTH)
        }
      }
      if (!reached)
        report("the road does not reach " caller ": no row above calls it (a row is missing, or mark it (start) " \
               "or (callback) where the road is entered)")
    }
    cls = name = caller
    if (caller ~ /::/) {
      sub(/::[^:]*$/, "", cls)
      sub(/.*::/, "", cls)
      sub(/.*::/, "", name)
    } else {
      cls = ""
    }
    if (!load(path)) {
      report("no file " path)
      continue
    }
    defs = definitions_of(cls, name, params, path)
    if (!defs) {
      report("no definition of " name params " in " path)
      continue
    }
    if (defs > 1) {
      lines_text = def_line[1]
      for (k = 2; k <= defs; k++) lines_text = lines_text ", " def_line[k]
      report(defs " definitions of " name params " (lines " lines_text "): the page names which by its " \
             "parameters, as `" caller "(int n)`, or one of them goes")
      continue
    }
    body = body_of(1, path)
    plain = plain_body
    list = cells[4]
    m = 0
    while (match(list, /`[^`]*`/)) {
      callees[++m] = substr(list, RSTART + 1, RLENGTH - 2)
      list = substr(list, RSTART + RLENGTH)
    }
    for (j = 1; j <= m; j++) {
      callee = callees[j]
      last = callee
      sub(/.*::/, "", last)
      callee_cls = callee
      sub(/::[^:]*$/, "", callee_cls)
      sub(/.*::/, "", callee_cls)
      counted = 0
      count = calls_of(body, last)
      if (!count) {
        report("no longer calls " callee ": no \"" last "(\" in its body")
        continue
      }
      for (k = 1; k <= count && !counted; k++) counted = callee !~ /::/ || call_counts(callee_cls, made_on[k], cls, path)
      if (!counted) {
        report("no longer calls " callee ": no \"" last "(\" on " callee_cls " in its body")
        continue
      }
      counted = 0
      count = calls_of(plain, last)
      for (k = 1; k <= count && !counted; k++) counted = callee !~ /::/ || call_counts(callee_cls, made_on[k], cls, path)
      if (!counted) {
        at = grouped_call_line(path, last)
        report("calls " callee " only inside a preprocessor group (" group[path, at] ", line " group_line[path, at] \
               "), which the build may leave out")
      }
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
