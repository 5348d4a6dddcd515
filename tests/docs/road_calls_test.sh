#!/bin/sh
# Fails for every step of a road that the code no longer takes: a function
# that a page says calls the next one, but whose body has no such call, and
# a row the road does not reach.
# Usage: road_calls_test.sh <source dir> <page>...
#
# A page gives a road's steps as the rows of a table headed
#   | Caller | In | Calls |
# one row a step: the caller (`Class::name`, `Namespace::name` or a free
# `name`), the file that defines it, and what it calls, each in backticks.
# A callee is a named function: `Class::name` or a free `name`; a pointer
# the caller calls, marked after it "(pointer)"; a pointer it sets, marked
# "(set)". "then" before a callee says the one before it is called first.
# A callee may give its argument, `Class::name(argument)`.
# A table is one road, named by the heading above it, and its rows are a
# chain: each row's caller is a callee of a row above it (the same name,
# free in both or of related classes), unless it is the first, or marked
# after its name "(start)" (the road is entered there too) or
# "(callback of `Class::name`)": a row above calls Class::name with an
# argument that names the callback or its class (for a constructor: on an
# object of its class), and when the road has a row of Class::name that
# sets a pointer, a row above calls that pointer; every pointer called has
# a row that sets it. A caller defined twice in its file (overloads, or an
# old definition kept beside the live one) is refused until the page names
# it with its parameters: `Class::name(int n)`. The scanner reads text, and
# only code that runs:
# - comments, strings, character literals, preprocessor lines and `#if 0`
#   blocks are taken out of every file first (so braces in them cannot throw
#   the count off either); a call that stands only inside another
#   preprocessor group (`#ifdef`, `#if defined(...)`, `#else`: a build may
#   leave it out; an include guard is no group) is reported;
# - the definition is the first line of the file that holds the caller's
#   name followed by "(", at the line's start or after a return type, and
#   whose next "{" comes before any ";" (a declaration or a call ends in ";"
#   first). The name is looked for as `Class::name(` first (after the
#   classes that hold Class); failing that, bare, inside the block of
#   `class Class`, `struct Class` or `namespace Class` (members defined in
#   their class, free functions of a namespace);
# - the body runs from that "{" to the brace that balances it, less the
#   statement of an `if (false)` or `if (0)`, every `catch` handler, of a
#   `switch` on a number all but the case it takes (up to its break), and
#   whatever follows a `return` or a `throw` that stands at the body's own
#   level.
# A free callee (`name`) is called when `name(` stands in the body on its
# own (a `Namespace::name` is named so), never on an object, and is no
# member of the caller's class. A callee named with its class
# (`Class::name`) must be called on an object of that class, so that one
# `power(` cannot stand for seven: as `Class::name(`, bare in a member of
# the class, on a temporary `Class(...)`, or on an object (`x.name(`,
# `x->name(`, `f().name(`, `a.b[i]->name(`) whose type has the class in it;
# what the class declares as data only is a pointer, to be marked. The
# first name of the object is looked up as a local, a parameter or a member
# (any declaration in the caller's file or a header it includes, near or
# far), or as a member of `Q` for `Q::a`; each further name as a member of
# the class the one before names (or of a class that one derives from). A
# class it derives from, or one derived from it, stands for the callee's
# class (a call through an interface reaches the class that implements it),
# by the class heads (`class X : public Y {` on one line) of the folders the
# roads pass through. A set (`x.name = value`) is found as a call is, and
# its value must not be null; a callee's argument must stand, whole, in the
# arguments of one of its calls.
set -u
scanner="$(cd "$(dirname "$0")" && pwd)/road_calls.awk"
cd "$1" || exit 1
shift
exec awk -f "$scanner" "$@"
