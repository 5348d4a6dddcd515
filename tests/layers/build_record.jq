# One target of CMake's code model as the lines build_record.awk reads: its
# sources and made files as CMake gives them (from the source folder, and from
# the build folder) and each of its compile definitions as "defines <target>
# <text>".
.name as $name
| (["target", $name, .paths.source, .type],
   (.dependencies[]? | ["links", $name, (.id | sub("::@[0-9a-f]+$"; ""))]),
   (.sources[]? | ["builds", $name, .path]),
   (.artifacts[]? | ["makes", $name, .path]),
   (.compileGroups[]?.defines[]?.define | ["defines", $name, .]))
| @tsv
