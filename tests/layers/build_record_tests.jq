# Each text of each test CTest lists (its command and the values of its
# properties) as "test <CMakeLists.txt that defines it> <name> <text>".
.backtraceGraph as $graph
| .tests[]
| (if .backtrace == null then ""
   else $graph.files[[.backtrace | recurse($graph.nodes[.].parent // empty)] | last | $graph.nodes[.].file]
   end) as $file
| .name as $name
| (.command[]?, (.properties[]? | select(.name != "LABELS") | .value | if type == "array" then .[] else . end))
| ["test", $file, $name, tostring]
| @tsv
