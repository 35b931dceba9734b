# The pure helpers of the CMake function, run as a script:
#   cmake -DMODULES=<cmake dir> [-DNAMES_IN=<dir> -DNAMES_OUT=<dir> -DCOUNT=<n>] -P cmake_helpers.cmake
# Without NAMES_IN it checks the helpers' cases below and prints "ok". With
# it, it gives the naming rule's answer for each file NAMES_IN/<i> (the file
# name, its bytes as they are), i = 0 .. COUNT-1, in NAMES_OUT/<i>.header,
# .guard and .refusal, with LINE_DIRECTIVES as the value of LINE_DIRECTIVES.
cmake_minimum_required(VERSION 3.20)
include("${MODULES}/VorlixNames.cmake")
include("${MODULES}/VorlixStep.cmake")
include("${MODULES}/VorlixProjectChecks.cmake")

if(DEFINED NAMES_IN)
  if(NOT LINE_DIRECTIVES)
    set(LINE_DIRECTIVES OFF)
  endif()
  math(EXPR last "${COUNT} - 1")
  foreach(i RANGE ${last})
    file(READ "${NAMES_IN}/${i}" name)
    _vorlix_name_rule("${NAMES_DIR}/${name}" ${LINE_DIRECTIVES} header guard refusal)
    file(WRITE "${NAMES_OUT}/${i}.header" "${header}")
    file(WRITE "${NAMES_OUT}/${i}.guard" "${guard}")
    file(WRITE "${NAMES_OUT}/${i}.refusal" "${refusal}")
  endforeach()
  return()
endif()

function(expect what actual expected)
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "${what}:\n  got      [${actual}]\n  expected [${expected}]")
  endif()
endfunction()

# The names vorlix derives from a source argument.
foreach(case IN ITEMS "ring.c|ring.h|RING_H" "a.test.cpp|a.h|A_TEST_H" "base64.c|base64.h|BASE___H"
                      "/src.v2/m.c|m.h|SRC_H" "/src/m.c|m.h|M_H" "c:x.c|x.h|C_X_H"
                      "module|module|" "x.h|x.h|X_H")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 argument)
  list(GET case 1 header)
  list(GET case 2 guard)
  _vorlix_derived_names("${argument}" got_header got_guard)
  expect("header of ${argument}" "${got_header}" "${header}")
  expect("guard of ${argument}" "${got_guard}" "${guard}")
endforeach()
# A ";" or a bracket in the name counts as a non-letter, not as a list.
_vorlix_derived_names("/d/p;q[1].c" header guard)
expect("header of p;q[1].c" "${header}" "p;q[1].h")
expect("guard of p;q[1].c" "${guard}" "P_Q____H")

# The rule: with line directives, from the path, which may hold no "." in a
# directory.
_vorlix_name_rule("/src/ring.c" OFF header guard refusal)
expect("ring.c" "${header}|${guard}|${refusal}" "ring.h|RING_H|")
_vorlix_name_rule("/src.v2/ring.c" OFF header guard refusal)
expect("ring.c below src.v2" "${header}|${guard}|${refusal}" "ring.h|RING_H|")
_vorlix_name_rule("/src.v2/ring.c" ON header guard refusal)
expect("ring.c below src.v2, line directives" "${header}|${guard}" "|")
expect("refused below src.v2" "${refusal}" "LINE_DIRECTIVES: a directory of the path holds a \".\"")

# The step's command line.
set(settings TOOL emu step DEPENDS step GENERATOR /p/vorlix SYNC_DIR /p)
_vorlix_step_command(command DIR /b/h HEADER ring.h ARGUMENT ring.c SOURCE /s/ring.c ${settings})
expect("header step" "${command}"
       "emu;step;--dir;/b/h;--vorlix;/p/vorlix;--sync-dir;/p;--header;ring.h;--stamp;/b/h/ring.h.stamp;--link;/s/ring.c;ring.c")
set(CMAKE_CURRENT_BINARY_DIR /b)
_vorlix_step_command(command DIR /b/h HEADER ring.h ARGUMENT /s/ring.c LINE_DIRECTIVES
                     ${settings} RELATIVE DEPFILES)
expect("header step, relative, with line directives and a depfile" "${command}"
       "emu;step;--dir;h;--vorlix;/p/vorlix;--sync-dir;/p;--line-directives;--header;ring.h;--stamp;h/ring.h.stamp;--depfile;/b/h/ring.h.stamp.d;/s/ring.c")

# The sources a message names.
_vorlix_name_sources("a.c;b.c" text)
expect("two sources" "${text}" "a.c and b.c")
_vorlix_name_sources("a.c;b.c;c.c;d.c;e.c;f.c" text)
expect("six sources" "${text}" "a.c, b.c, c.c and 3 more")

message(STATUS "ok")
