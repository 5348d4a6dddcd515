#!/bin/sh
# Fails for every step of a road that the code no longer takes: a function
# that a page says calls the next one, but whose body has no such call.
# Usage: road_calls_test.sh <source dir> <page>...
#
# A page gives a road's steps as the rows of a table headed
#   | Caller | In | Calls |
# one row a step: the caller (`Class::name`, `Namespace::name` or a free
# `name`), the file that defines it, and the functions it calls, each in
# backticks. The scanner is deliberately small:
# - the definition is the first line of the file that holds the caller's
#   name followed by "(", at the line's start or after a return type, and
#   whose next "{" comes before any ";" (a declaration or a call ends in ";"
#   first). The name is looked for as `Class::name(` first; failing that,
#   bare, from the line that opens `class Class`, `struct Class` or
#   `namespace Class` on (members defined in their class, free functions of
#   a namespace);
# - the body runs from that "{" to the brace that balances it, with "//"
#   comments left out (braces inside strings would throw the count off; our
#   sources have none where a road passes);
# - a callee is called when its last name part, followed by "(", stands in
#   the body on its own (as `name(`, `x.name(`, `x->name(`, `Class::name(`).
set -u
root=$1
shift
cd "$root" || exit 1
status=0

# The body of function $2 (its class or namespace $1, or empty) in file $3.
body_of() {
  awk -v cls="$1" -v name="$2" '
    { lines[++n] = $0 }
    # The line of a definition at or after `from` matching `re`, or 0; the
    # column of its "{" goes to brace_col.
    function find(re, from,   i, j, k, text, c) {
      for (i = from; i <= n; i++) {
        if (lines[i] !~ re) continue
        for (j = i; j <= n && j < i + 20; j++) {
          text = lines[j]
          if (j == i) { match(text, re); text = substr(text, RSTART + RLENGTH) }
          for (k = 1; k <= length(text); k++) {
            c = substr(text, k, 1)
            if (c == ";") break
            if (c == "{") { brace_line = j; brace_col = k + length(lines[j]) - length(text); return i }
          }
          if (k <= length(text)) break  # a ";" came first
        }
      }
      return 0
    }
    END {
      type = "^[ \t]*([A-Za-z_][A-Za-z0-9_:<>,*&]*[ \t*&]+)*"
      start = 0
      if (cls != "") start = find(type cls "::" name "\\(", 1)
      if (!start) {
        from = 1
        if (cls != "") {
          from = 0
          for (i = 1; i <= n && !from; i++)
            if (lines[i] ~ "(class|struct|namespace)[ \t]+" cls "([^A-Za-z0-9_]|$)") from = i
        }
        if (from) start = find(type name "\\(", from)
      }
      if (!start) exit 1
      depth = 0
      for (i = brace_line; i <= n; i++) {
        text = lines[i]
        sub("//.*", "", text)
        first = i == brace_line ? brace_col : 1
        for (k = first; k <= length(text); k++) {
          c = substr(text, k, 1)
          if (c == "{") depth++
          else if (c == "}" && --depth == 0) { print substr(text, first, k - first + 1); exit 0 }
        }
        print substr(text, first)
      }
      exit 1
    }' "$3"
}

for page in "$@"; do
  [ -f "$page" ] || { echo "$page: missing"; status=1; continue; }
  rows=$(awk '
    /^\| *Caller *\| *In *\| *Calls *\|/ { in_table = 1; next }
    in_table && /^\| *-/ { next }
    in_table && /^\|/ { print; next }
    { in_table = 0 }' "$page")
  [ -n "$rows" ] || { echo "$page: no table of road steps"; status=1; continue; }
  failures=$(echo "$rows" | while IFS='|' read -r _ caller file callees _; do
    caller=$(echo "$caller" | tr -d '` ')
    file=$(echo "$file" | tr -d '` ')
    case $caller in
      *::*) cls=${caller%::*}; cls=${cls##*::}; name=${caller##*::} ;;
      *) cls=; name=$caller ;;
    esac
    if [ ! -f "$file" ]; then
      echo "$page: step $caller: no file $file"
      continue
    fi
    if ! body=$(body_of "$cls" "$name" "$file"); then
      echo "$page: step $caller: no definition of $name in $file"
      continue
    fi
    for callee in $(echo "$callees" | grep -o '`[^`]*`' | tr -d '`'); do
      last=${callee##*::}
      if ! printf '%s\n' "$body" | grep -qE "(^|[^A-Za-z0-9_])$last(<[^()]*>)?[[:space:]]*\("; then
        echo "$page: step $caller ($file) no longer calls $callee: no \"$last(\" in its body"
      fi
    done
  done)
  [ -z "$failures" ] || { printf '%s\n' "$failures"; status=1; }
done
[ $status -eq 0 ] && echo "every road step calls the next"
exit $status
