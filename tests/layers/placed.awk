# Reads the names of the tree's sources, one a line, and fails for each
# folder of them that the page does not place: a layer of its table, and in
# the front end a folder of its order. The build's own records judge only
# what it builds; this sees the sources of a folder no build takes up yet.

{
  file = $0
  from = layer(file)
  if (!(from in may)) {
    if (!(from in told)) bad(file, from "/", layer_rule(from, from))
    told[from] = 1
    next
  }
  sub_folder = split(file, parts, "/") > 2 ? parts[2] : "root"
  if (from == "frontend" && !(sub_folder in rank))
    bad(file, "frontend/" sub_folder "/", "frontend/" sub_folder "/ is not in the page's order of the front end")
}

END { exit failed }
