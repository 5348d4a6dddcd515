# Helpers shared by every subsystem, test, benchmark and tool folder.

find_package(PkgConfig REQUIRED)

# Adds every child folder of `top` that has its own CMakeLists.txt.
function(vantrel_add_subfolders top)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/${top}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${child}")
      add_subdirectory("${child}" "${CMAKE_BINARY_DIR}/${rel}")
    endif()
  endforeach()
endfunction()

# Links `name` to each of `deps`, which must all be targets already.
function(vantrel_link_targets name scope)
  foreach(dep ${ARGN})
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name}: '${dep}' is not a target (misspelled, or defined after ${name})")
    endif()
    target_link_libraries(${name} ${scope} ${dep})
  endforeach()
endfunction()

# A static library of every .cpp/.c/.S file in the calling folder (an
# interface library while the folder has only headers). Includes are rooted at
# the project folder: #include "core/z80/core_z80.h".
# vantrel_library(name [DEPS target ...])  -- every DEP must already be a
# target: a misspelled or later-defined name stops the configure.
function(vantrel_library name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.S")
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} "${CMAKE_SOURCE_DIR}")
  vantrel_link_targets(${name} ${scope} ${L_DEPS})
endfunction()

# An ordinary-build program of `sources` linked to `libs` and `framework`,
# with the folders of the test data compiled in.
function(vantrel_data_program name sources libs framework)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${libs} ${framework})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE
    VANTREL_TESTROMS="${VANTREL_TESTROMS}"
    VANTREL_FIXTURES="${CMAKE_BINARY_DIR}/fixtures"
    VANTREL_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
endfunction()

# What a test that needs the missing test programs' folder answers: CTest
# reports it skipped, with the reason in its output.
set(vantrel_skip_code 77)

# Registers `test` as one that cannot run without the test programs' folder.
function(vantrel_skipped_test test)
  add_test(NAME ${test} COMMAND sh -c "echo \"$0\"; exit ${vantrel_skip_code}"
           "skipped: it reads the test programs in ${VANTREL_TESTROMS}, which is missing")
  set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE ${vantrel_skip_code})
  set_property(GLOBAL APPEND PROPERTY vantrel_skipped_tests ${test})
endfunction()

# Once, at the end of the configure: which folder was missing, and which
# tests will not run for it.
function(vantrel_report_skipped_tests)
  get_property(skipped GLOBAL PROPERTY vantrel_skipped_tests)
  if(skipped)
    list(JOIN skipped ", " names)
    message(WARNING "The test programs' folder ${VANTREL_TESTROMS} is missing (VANTREL_TESTROMS "
                    "names another one): these tests will be reported skipped: ${names}")
  endif()
endfunction()

# Ordinary builds only: a GoogleTest program registered with CTest.
# vantrel_test(name SOURCES a.cpp ... LIBS lib ... [LABELS l ...]
#              [TESTROMS gtest-filter] [PROPERTIES prop value ...])
# TESTROMS names the cases that read the test programs' folder ("*": all of
# them). Without the folder those run as the skipped test <name>_testroms
# and the others as <name>.
function(vantrel_test name)
  if(VANTREL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "TESTROMS" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  find_package(GTest REQUIRED)
  vantrel_data_program(${name} "${T_SOURCES}" "${T_LIBS}" "GTest::gtest;GTest::gtest_main")
  if(T_TESTROMS AND NOT VANTREL_HAVE_TESTROMS)
    if(T_TESTROMS STREQUAL "*")
      vantrel_skipped_test(${name})
      set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
      return()
    endif()
    vantrel_skipped_test(${name}_testroms)
    set_tests_properties(${name}_testroms PROPERTIES LABELS "${T_LABELS}")
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${T_TESTROMS})
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" LABELS "${T_LABELS}")
  if(T_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()

# Ordinary builds only: a Google Benchmark program (not run by `make check`).
function(vantrel_benchmark name)
  if(VANTREL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  vantrel_data_program(${name} "${B_SOURCES}" "${B_LIBS}" "benchmark::benchmark;benchmark::benchmark_main")
endfunction()

# Fuzzing builds only: a libFuzzer target. CTest replays its corpus folder
# (and every saved crash input in it) and then fuzzes for a short while.
# vantrel_fuzzer(name SOURCES ... LIBS ... [CORPUS dir] [SECONDS n])
function(vantrel_fuzzer name)
  if(NOT VANTREL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
  # A fixed seed keeps CI's short runs repeatable; the generous per-input
  # limit leaves room for inputs that are merely slow under the sanitizers
  # (some of libarchive's header parsing), while an endless loop still ends the run.
  set(args -seed=1 -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -timeout=60 "${work}")
  if(F_CORPUS)
    list(APPEND args "${F_CORPUS}")
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
                   sh -c "mkdir -p '${work}' && exec \"$0\" \"$@\"" $<TARGET_FILE:${name}> ${args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# Assembles a Z80 fixture with binutils-z80 into a flat binary image placed
# at `fixtures/<name>.bin` in the build tree; `target` depends on it. Any
# further arguments, `SYMBOL=value`, are defined for the source, so that one
# source can be assembled in more than one form under different names.
# Undocumented forms need -march=z80+full (other Debian assemblers mis-encode them).
find_program(Z80_AS z80-unknown-coff-as)
find_program(Z80_LD z80-unknown-coff-ld)
find_program(Z80_OBJCOPY z80-unknown-coff-objcopy)
function(vantrel_z80_fixture target name source)
  if(NOT Z80_AS OR NOT Z80_LD OR NOT Z80_OBJCOPY)
    message(FATAL_ERROR "binutils-z80 is missing: run scripts/install-deps")
  endif()
  # Parts shared by the programs of a folder (`.include "name.inc.s"`): the
  # assembler runs in the source's folder, and the image follows the parts.
  get_filename_component(source_dir "${source}" DIRECTORY)
  file(GLOB includes CONFIGURE_DEPENDS "${source_dir}/*.inc.s")
  set(dir "${CMAKE_BINARY_DIR}/fixtures")
  set(obj "${dir}/${name}.o")
  set(elf "${dir}/${name}.out")
  set(bin "${dir}/${name}.bin")
  set(symbols)
  foreach(symbol IN LISTS ARGN)
    list(APPEND symbols --defsym "${symbol}")
  endforeach()
  add_custom_command(
    OUTPUT "${bin}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${Z80_AS} -march=z80+full ${symbols} -I "${CMAKE_SOURCE_DIR}/tests/fixtures"
            -o "${obj}" "${source}"
    COMMAND ${Z80_LD} -Ttext=0 -o "${elf}" "${obj}"
    COMMAND ${Z80_OBJCOPY} -O binary "${elf}" "${bin}"
    DEPENDS "${source}" ${includes}
    WORKING_DIRECTORY "${source_dir}"
    COMMENT "Assembling Z80 fixture ${name}")
  add_custom_target(${target}_${name} ALL DEPENDS "${bin}")
  if(TARGET ${target})
    add_dependencies(${target} ${target}_${name})
  endif()
endfunction()
