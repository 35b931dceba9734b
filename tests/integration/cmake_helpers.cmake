# The pure helpers of the CMake function, run as a script:
#   cmake -DMODULES=<cmake dir> [-DNAMES_IN=<dir> -DNAMES_OUT=<dir> -DNAMES_DIR=<dir>
#         -DCOUNT=<n> [-DLINE_DIRECTIVES=ON] [-DSTEP=<vorlixstep>]] -P cmake_helpers.cmake
# Without NAMES_IN it checks the helpers' cases below and prints "ok". With
# it, it gives the names of NAMES_DIR/<name> for each file NAMES_IN/<i> (the
# file name, its bytes as they are), i = 0 .. COUNT-1, in NAMES_OUT/<i>.header,
# .guard and .refusal: from the copy of the naming rule, or with STEP from
# the step program (one run for all), as the function takes them.
cmake_minimum_required(VERSION 3.20)
include("${MODULES}/VorlixNames.cmake")
include("${MODULES}/VorlixStep.cmake")
include("${MODULES}/VorlixProjectChecks.cmake")

if(DEFINED NAMES_IN)
  if(NOT LINE_DIRECTIVES)
    set(LINE_DIRECTIVES OFF)
  endif()
  if(NOT DEFINED STEP)
    set(STEP "")
  endif()
  math(EXPR last "${COUNT} - 1")
  set(sources "")
  foreach(i RANGE ${last})
    file(READ "${NAMES_IN}/${i}" name)
    string(REPLACE ";" "\\;" name "${name}")
    list(APPEND sources "${NAMES_DIR}/${name}")
  endforeach()
  _vorlix_source_names(answers sources "${STEP}" ${LINE_DIRECTIVES})
  set(i 0)
  foreach(answer IN LISTS answers)
    _vorlix_name_answer("${answer}" header guard refusal)
    file(WRITE "${NAMES_OUT}/${i}.header" "${header}")
    file(WRITE "${NAMES_OUT}/${i}.guard" "${guard}")
    file(WRITE "${NAMES_OUT}/${i}.refusal" "${refusal}")
    math(EXPR i "${i} + 1")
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
_vorlix_dotted_directory_reason(dotted)
expect("refused below src.v2" "${refusal}" "${dotted}")

# The step's command lines: in process unless a generator is given; the
# source argument after "--" (a name may begin with "-").
set(settings TOOL emu step DEPENDS step)
_vorlix_step_command(command DIR /b/h HEADER ring.h ARGUMENT ring.c SOURCE /s/ring.c ${settings})
expect("header step" "${command}"
       "emu;step;--dir;/b/h;--source;/s/ring.c;--header;ring.h;--stamp;/b/h/ring.h.stamp;--;ring.c")
set(CMAKE_CURRENT_BINARY_DIR /b)
_vorlix_step_command(command DIR /b/h HEADER ring.h ARGUMENT /s/ring.c LINE_DIRECTIVES
                     ${settings} RELATIVE GENERATOR /p/vorlix SYNC_DIR /p)
# Relative, for Ninja, whose build log stands in for the stamp.
expect("header step of a chosen generator, relative, with line directives" "${command}"
       "emu;step;--dir;h;--line-directives;--vorlix;/p/vorlix;--sync-dir;/p;--header;ring.h;--;/s/ring.c")
_vorlix_step_command(command DIR /b/h HEADER ring.h ARGUMENT ring.c ${settings} DEPFILES)
expect("header step with a depfile" "${command}"
       "emu;step;--dir;/b/h;--header;ring.h;--stamp;/b/h/ring.h.stamp;--depfile;/b/h/ring.h.stamp.d;--;ring.c")
_vorlix_step_command(command DIR /b/c HEADER ring.h ARGUMENT /s.v2/ring.c LINE_DIRECTIVES
                     GUARD RING_H CHECK_COPY ${settings})
expect("check copy" "${command}"
       "emu;step;--dir;/b/c;--line-directives;--guard;RING_H;--check-copy;--header;ring.h;--stamp;/b/c/ring.h.stamp;--;/s.v2/ring.c")
_vorlix_step_command(command DIR /b/h HEADER all.h UMBRELLA HEADERS a.h b.h ${settings})
expect("umbrella" "${command}"
       "emu;step;--umbrella;--dir;/b/h;--header;all.h;--stamp;/b/h/all.h.stamp;--;a.h;b.h")

# The sources a message names.
_vorlix_name_sources("a.c;b.c" text)
expect("two sources" "${text}" "a.c and b.c")
_vorlix_name_sources("a.c;b.c;c.c;d.c;e.c;f.c" text)
expect("six sources" "${text}" "a.c, b.c, c.c and 3 more")

message(STATUS "ok")
