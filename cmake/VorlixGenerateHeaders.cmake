# vorlix_generate_headers(<target> SOURCES <source>... [LINE_DIRECTIVES] [FILE_SET]
#                         [CHECK] [CHECK_AS <language>...] [UMBRELLA <name>.h])
#
# Writes the header of every listed source at build time, into a directory
# of <target>'s own that is added to its include path (PUBLIC, as
# $<BUILD_INTERFACE:...>, before any other header directory; the directory is
# also in the target property VORLIX_HEADER_DIR). An unchanged header keeps its
# time, so nothing that includes it is rebuilt. With FILE_SET (CMake 3.23) the
# headers are the target's file set vorlix_headers, which
# install(TARGETS ... FILE_SET vorlix_headers) installs with a library. The
# target vorlix_headers writes every generated header of the project (and
# CMake's codegen target, from 3.31 where the project's top directory sets
# CMP0171), <target>_vorlix_headers those of one target. Further calls for a
# target, also from other directories, add their sources to its headers.
# UMBRELLA <name>.h adds one header that includes the target's generated
# headers (VorlixUmbrella.cmake). At the end of configure
# (VorlixProjectChecks.cmake) the step program removes from the header
# directories what it made for sources no longer listed; nothing else there
# is touched.
#
# - One custom command owns each header (VorlixStep.cmake): one vorlixstep
#   process that generates the headers of up to 16 sources of a call itself
#   (vorlixstep --each), silent unless a header changed ("x.h updated.") or
#   a step failed; a line that the leading comment copy takes or drops gets
#   a warning at its source line. Under Ninja the headers are the command's
#   only outputs; the Makefile generators follow a stamp. The cache
#   variable VORLIX_GENERATOR names a vorlix program (a path, or an
#   executable target) for the steps to run instead. A target that lists a
#   source already owned by another target depends on that owner and uses
#   its header directory instead.
# - Header names, guard symbols and the sources refused come from the step
#   program (vorlixstep --names) where it is installed, else from the copy of
#   its rule (VorlixNames.cmake). The guard symbol comes from the file name
#   wherever the checkout lives.
# - With LINE_DIRECTIVES the #line directives name the absolute source path,
#   which leads compilers and debuggers to the source; no directory of that
#   path may hold a "." (the guard would come from it). Line directives move
#   with every line added above them and so make dependents recompile after
#   body changes: they are off by default.
# - CHECK checks every header as part of the target's build: it compiles on its
#   own and holds no definition, with messages at the source's lines, where
#   it can in the source's own compile (VorlixCheckHeaders.cmake). CHECK_AS C
#   CXX (which implies CHECK) checks the headers of C sources as C++ too.
#
# Needs the imported or aliased targets vorlix::vorlixstep and
# vorlix::vorlixsync, from find_package(vorlix) or from the vorlix project
# itself; in a cross build, vorlixstep built here runs under
# CMAKE_CROSSCOMPILING_EMULATOR.
if(CMAKE_VERSION VERSION_LESS 3.20)
  message(FATAL_ERROR "vorlix_generate_headers needs CMake 3.20 or newer")
endif()
include_guard(GLOBAL)
# The steps may be marked CODEGEN where CMake has a codegen target (3.31);
# whether it exists is the project's choice (its top directory's CMP0171).
if(POLICY CMP0171)
  cmake_policy(SET CMP0171 NEW)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/VorlixNames.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VorlixStep.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VorlixProjectChecks.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VorlixCheckHeaders.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VorlixUmbrella.cmake")

set(VORLIX_GENERATOR "" CACHE STRING
    "A vorlix program (a path, or an executable target) the header steps run; empty: the step's own")

function(_vorlix_real_target name out_var)
  get_target_property(aliased ${name} ALIASED_TARGET)
  if(aliased)
    set(${out_var} ${aliased} PARENT_SCOPE)
  else()
    set(${out_var} ${name} PARENT_SCOPE)
  endif()
endfunction()

# Stops configuring: the step would refuse <source> for <reason>.
function(_vorlix_refuse target source reason)
  _vorlix_dotted_directory_reason(dotted)
  set(advice "")
  if(reason STREQUAL dotted)
    string(CONCAT advice ". LINE_DIRECTIVES writes the absolute path into the #line "
                  "directives, and the guard symbol would come from that directory, not from "
                  "the file name: move the sources, or leave out LINE_DIRECTIVES.")
  endif()
  message(FATAL_ERROR "vorlix_generate_headers(${target}): ${source}: ${reason}${advice}")
endfunction()

# Registers <target> for the work at the end of configure, once, and gives
# the directory of its headers: the one its first call chose. The step
# program (<step>, run by <emulator>) is the one the clean-up then runs.
function(_vorlix_register target step emulator header_dir_var)
  get_property(header_dir TARGET ${target} PROPERTY VORLIX_PLANNED_HEADER_DIR)
  if(NOT header_dir)
    set(header_dir "${CMAKE_CURRENT_BINARY_DIR}/vorlix_headers/${target}")
    set_property(TARGET ${target} PROPERTY VORLIX_PLANNED_HEADER_DIR "${header_dir}")
    set_property(TARGET ${target} APPEND PROPERTY VORLIX_CHECK_DIRS
                 "${CMAKE_CURRENT_BINARY_DIR}/vorlix_check/${target}")
    set_property(GLOBAL APPEND PROPERTY VORLIX_TARGETS ${target})
  endif()
  get_property(finish_deferred GLOBAL PROPERTY VORLIX_FINISH_DEFERRED)
  if(NOT finish_deferred)
    set_property(GLOBAL PROPERTY VORLIX_FINISH_DEFERRED ON)
    set_property(GLOBAL PROPERTY VORLIX_CLEAN_STEP ${step})
    set_property(GLOBAL PROPERTY VORLIX_CLEAN_EMULATOR "${emulator}")
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vorlix_finish)
  endif()
  set(${header_dir_var} "${header_dir}" PARENT_SCOPE)
endfunction()

# What the source in the variable source is to the target in target, in
# the variable state: "listed" (an earlier call listed it), "shared"
# (another target owns its header; the target then depends on that one and
# reads its directory) or "own" (this call writes its header), from the
# variables header and line_mode. Stops configuring where two sources give
# one header name or one source is generated in two line modes. A macro of
# vorlix_generate_headers, which runs it for every source: it reads the
# caller's variables (a macro would read their values again as CMake code).
macro(_vorlix_claim_source)
  get_property(_vorlix_seen TARGET ${target} PROPERTY VORLIX_SOURCE_OF_${header})
  get_property(_vorlix_owner GLOBAL PROPERTY VORLIX_OWNER_${source})
  if(_vorlix_seen STREQUAL source)
    set(state listed)
  elseif(_vorlix_seen)
    message(FATAL_ERROR "vorlix_generate_headers(${target}): ${_vorlix_seen} and ${source} "
                        "both give the header ${header}")
  elseif(NOT _vorlix_owner)
    set_property(TARGET ${target} PROPERTY VORLIX_SOURCE_OF_${header} "${source}")
    set_property(GLOBAL PROPERTY VORLIX_OWNER_${source} "${target};${line_mode}")
    set(state own)
  else()
    set_property(TARGET ${target} PROPERTY VORLIX_SOURCE_OF_${header} "${source}")
    _vorlix_share_source(${target} "${source}" "${_vorlix_owner}" ${line_mode})
    set(state shared)
  endif()
endmacro()

# <target> lists <source>, whose header the target <owner> (with its line
# mode, "<owner>;<mode>") writes: the target depends on that one and reads
# its directory. Stops configuring where the line modes differ.
function(_vorlix_share_source target source owner line_mode)
  list(GET owner 0 owner_name)
  list(GET owner 1 owner_line_mode)
  if(NOT owner_line_mode STREQUAL line_mode)
    message(FATAL_ERROR "vorlix_generate_headers(${target}): the header of ${source} is "
                        "already generated for another target with LINE_DIRECTIVES "
                        "${owner_line_mode}")
  endif()
  if(NOT owner_name STREQUAL target)
    get_property(used TARGET ${target} PROPERTY VORLIX_USED_OWNERS)
    if(NOT owner_name IN_LIST used)
      set_property(TARGET ${target} APPEND PROPERTY VORLIX_USED_OWNERS ${owner_name})
      # After the target's own directory (see _vorlix_header_unit): its own
      # headers win.
      add_dependencies(${target} ${owner_name}_vorlix_headers)
      get_property(owner_dir TARGET ${owner_name} PROPERTY VORLIX_PLANNED_HEADER_DIR)
      target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${owner_dir}>")
    endif()
  endif()
endfunction()

# The target of the current directory whose sources are the stamps of
# <target>'s header steps made here, in <unit_var>. The first is
# <target>_vorlix_headers, which also puts the header directory first on the
# target's include path; a call from another directory gets one of its own
# that <target>_vorlix_headers depends on (a custom command's output is
# built only for targets of its own directory). In `all`, so that CMake's
# codegen target, which follows the targets of `all`, writes the headers.
function(_vorlix_header_unit target header_dir built_programs unit_var)
  get_property(unit DIRECTORY PROPERTY VORLIX_UNIT_${target})
  if(unit)
    set(${unit_var} ${unit} PARENT_SCOPE)
    return()
  endif()
  set(owner_target ${target}_vorlix_headers)
  if(NOT TARGET ${owner_target})
    set(unit ${owner_target})
    add_custom_target(${unit} ALL)
    add_dependencies(${target} ${unit})
    # The target's own directory first, before those of sources that other
    # targets own, so that its own headers are the ones it includes.
    target_include_directories(${target} BEFORE PUBLIC "$<BUILD_INTERFACE:${header_dir}>")
    set_property(TARGET ${target} PROPERTY VORLIX_HEADER_DIR "${header_dir}")
    # One target writes every generated header of the project, for editors
    # and tools that read compile_commands.json before anything is built.
    if(NOT TARGET vorlix_headers)
      add_custom_target(vorlix_headers)
    endif()
    add_dependencies(vorlix_headers ${unit})
  else()
    get_property(count TARGET ${owner_target} PROPERTY VORLIX_UNITS)
    math(EXPR count "${count} + 1")
    set_property(TARGET ${owner_target} PROPERTY VORLIX_UNITS ${count})
    set(unit ${owner_target}_${count})
    add_custom_target(${unit} ALL)
    add_dependencies(${owner_target} ${unit})
  endif()
  if(built_programs)
    add_dependencies(${unit} ${built_programs})
  endif()
  set_property(DIRECTORY PROPERTY VORLIX_UNIT_${target} ${unit})
  file(MAKE_DIRECTORY "${header_dir}")
  set(${unit_var} ${unit} PARENT_SCOPE)
endfunction()

# FILE_SET: the headers join the target's file set vorlix_headers, which
# install(TARGETS ... FILE_SET vorlix_headers) installs with a library and
# its export. Only when asked: CMake's generate step takes time in the
# square of a file set's size (CMake 3.25: 2.7 s for 1000 headers).
function(_vorlix_add_file_set target header_dir headers)
  get_property(has_set TARGET ${target} PROPERTY VORLIX_FILE_SET)
  if(has_set)
    target_sources(${target} PUBLIC FILE_SET vorlix_headers FILES ${headers})
  else()
    set_property(TARGET ${target} PROPERTY VORLIX_FILE_SET ON)
    target_sources(${target} PUBLIC FILE_SET vorlix_headers TYPE HEADERS
                   BASE_DIRS "${header_dir}" FILES ${headers})
  endif()
endfunction()

# The header check of the source in vorlix_generate_headers' loop (source,
# header, guard, check_answer), its line of the check settings added to
# check_modules.
macro(_vorlix_check_source)
  if(check_answer MATCHES "^refused\t(.*)$" AND NOT CMAKE_MATCH_1 STREQUAL dotted)
    _vorlix_refuse(${target} "${source}" "CHECK: ${CMAKE_MATCH_1}")
  endif()
  _vorlix_check_languages(${target} "${source}" "${check_as}" check_languages source_language)
  _vorlix_check_header(${target} "${source}" ${header} ${guard} "${check_languages}"
                       ${source_language} ${step_program} check_modules ${step})
endmacro()

# The header, guard and source of vorlix_generate_headers' loop (header,
# guard, source) added to those claimed so far, their names escaped for a
# list in escaped_header and escaped_source.
macro(_vorlix_claim_one)
  string(REPLACE ";" "\\;" escaped_header "${header}")
  string(REPLACE ";" "\\;" escaped_source "${source}")
  list(APPEND claimed "${escaped_header}")
  list(APPEND claimed_guards "${guard}")
  list(APPEND claimed_sources "${escaped_source}")
endmacro()

# The headers, guards and sources claimed so far by vorlix_generate_headers
# (claimed, claimed_guards, claimed_sources), and the lines of the check
# settings (check_modules), noted with its target.
macro(_vorlix_note_claimed)
  set_property(TARGET ${target} APPEND PROPERTY VORLIX_LISTED_HEADERS ${claimed})
  set_property(TARGET ${target} APPEND PROPERTY VORLIX_GUARDS ${claimed_guards})
  set_property(TARGET ${target} APPEND PROPERTY VORLIX_GUARD_SOURCES ${claimed_sources})
  if(check_as)
    set_property(TARGET ${target} APPEND PROPERTY VORLIX_CHECKED_HEADERS ${claimed})
    set_property(TARGET ${target} APPEND_STRING PROPERTY VORLIX_CHECK_MODULES "${check_modules}")
    set(check_modules "")
  endif()
  set(claimed "")
  set(claimed_guards "")
  set(claimed_sources "")
endmacro()

# The header steps listed so far by vorlix_generate_headers (list_lines;
# list_names, list_guards and list_sources, their headers' names, guard
# symbols and sources), as one
# step list of its target
# (target, header_dir, line_option, step) whose output joins outputs.
macro(_vorlix_flush_step_list)
  if(list_names)
    _vorlix_header_unit(${target} "${header_dir}" "${built_programs}" unit)
    list(TRANSFORM list_names PREPEND "${header_dir}/" OUTPUT_VARIABLE list_headers)
    list(GET list_names 0 list_first_header)
    list(GET list_sources 0 list_first)
    cmake_path(GET list_first FILENAME list_first)
    list(LENGTH list_names listed)
    set(list_comment "vorlix ${list_first}")
    if(listed GREATER 1)
      math(EXPR listed "${listed} - 1")
      string(APPEND list_comment " and ${listed} more")
    endif()
    _vorlix_add_step_list(list_output DIR "${header_dir}" FIRST_HEADER "${list_first_header}"
                          LIST_DIR "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/vorlix_steps"
                          LINES "${list_lines}" HEADERS ${list_headers} SOURCES ${list_sources}
                          COMMENT "${list_comment}" ${line_option} ${step})
    list(APPEND outputs "${list_output}")
    list(APPEND claimed ${list_names})
    list(APPEND claimed_guards ${list_guards})
    list(APPEND claimed_sources ${list_sources})
    _vorlix_note_claimed()
    # The headers the header directory keeps at the end of configure.
    set_property(TARGET ${target} APPEND PROPERTY VORLIX_OWN_HEADERS ${list_names})
    if(arg_FILE_SET)
      list(APPEND headers ${list_headers})
    endif()
    set(list_lines "")
    set(list_names "")
    set(list_guards "")
    set(list_sources "")
  endif()
endmacro()

function(vorlix_generate_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "LINE_DIRECTIVES;FILE_SET;CHECK" "UMBRELLA"
                        "SOURCES;CHECK_AS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vorlix_generate_headers: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "vorlix_generate_headers: ${target} is not a target")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "vorlix_generate_headers(${target}): no SOURCES given")
  endif()
  if(arg_FILE_SET AND CMAKE_VERSION VERSION_LESS 3.23)
    message(FATAL_ERROR "vorlix_generate_headers(${target}): FILE_SET needs CMake 3.23 or newer")
  endif()
  if(NOT TARGET vorlix::vorlixstep OR NOT TARGET vorlix::vorlixsync)
    message(FATAL_ERROR "vorlix_generate_headers: the targets vorlix::vorlixstep and "
                        "vorlix::vorlixsync are missing; call find_package(vorlix) first")
  endif()
  _vorlix_real_target(vorlix::vorlixstep step_program)
  _vorlix_real_target(vorlix::vorlixsync vorlixsync_program)
  set(emulator "")
  if(CMAKE_CROSSCOMPILING)
    set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  _vorlix_step_tool(step built_programs STEP ${step_program} GENERATOR "${VORLIX_GENERATOR}"
                    VORLIXSYNC ${vorlixsync_program} BUILD_TOOL "${CMAKE_GENERATOR}"
                    EMULATOR ${emulator})
  # Header check: the languages of C headers' checks, empty without CHECK.
  _vorlix_check_options(${target} "${arg_CHECK}" "${arg_CHECK_AS}" check_as)
  _vorlix_register(${target} ${step_program} "${emulator}" header_dir)
  foreach(directory IN ITEMS "${header_dir}" "${CMAKE_CURRENT_BINARY_DIR}")
    if(directory MATCHES "#")
      message(FATAL_ERROR "vorlix_generate_headers(${target}): the build directory "
                          "${directory} holds a \"#\", which CMake does not take in the name "
                          "of a file that a build step writes")
    endif()
  endforeach()
  if(DEFINED arg_UMBRELLA)
    _vorlix_plan_umbrella(${target} "${arg_UMBRELLA}" "${built_programs}" ${step})
  endif()
  set(line_option "")
  set(line_mode OFF)
  if(arg_LINE_DIRECTIVES)
    set(line_option LINE_DIRECTIVES)
    set(line_mode ON)
  endif()

  # The call's sources as absolute paths. Lists grow in pieces: a CMake list is a string, so each append to a
  # long one would copy it, and configuring would take time in the square
  # of the number of sources. Names below this directory that need no
  # resolving take its path at once.
  set(sources ${arg_SOURCES})
  if(sources MATCHES "(^|;)([/\\]|[A-Za-z]:)|(^|;|[/\\])\\.\\.?([/\\]|;|$)|[/\\][/\\]")
    set(sources "")
    set(piece "")
    foreach(source IN LISTS arg_SOURCES)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
      string(REPLACE ";" "\\;" source "${source}")
      list(APPEND piece "${source}")
      list(LENGTH piece pieces)
      if(pieces EQUAL 64)
        list(APPEND sources ${piece})
        set(piece "")
      endif()
    endforeach()
    list(APPEND sources ${piece})
  else()
    list(TRANSFORM sources PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  endif()
  # The names of all the call's sources at once: from an installed step
  # program, or from the copy of its rule.
  get_target_property(step_imported ${step_program} IMPORTED)
  set(names_step "")
  if(step_imported)
    get_target_property(names_step ${step_program} LOCATION)
  endif()
  _vorlix_source_names(answers sources "${names_step}" ${line_mode})
  # The check's copy is written from the absolute path, with the guard
  # given: a dotted directory does not refuse it.
  set(check_answers "")
  if(check_as AND NOT arg_LINE_DIRECTIVES)
    _vorlix_source_names(check_answers sources "${names_step}" ON)
  endif()
  _vorlix_dotted_directory_reason(dotted)

  set(outputs "")
  set(headers "")
  set(claimed "")
  set(claimed_guards "")
  set(claimed_sources "")
  set(check_modules "")
  set(unit "")
  set(list_lines "")
  set(list_names "")
  set(list_guards "")
  set(list_sources "")
  foreach(source answer check_answer IN ZIP_LISTS sources answers check_answers)
    if(NOT answer MATCHES "^ok\t([^\t]*)\t(.*)$")
      string(REGEX REPLACE "^refused\t" "" refusal "${answer}")
      _vorlix_refuse(${target} "${source}" "${refusal}")
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(guard "${CMAKE_MATCH_2}")
    _vorlix_claim_source()
    if(NOT state STREQUAL "own")
      if(state STREQUAL "listed")
        continue()
      endif()
      # What the end of configure looks at, in pieces (see above): the
      # headers listed, their guard symbols and sources (those of the
      # target's own steps go with their list).
      _vorlix_claim_one()
      if(check_as)
        _vorlix_check_source()
      endif()
      continue()
    endif()
    if(check_as)
      _vorlix_check_source()
    endif()
    cmake_path(GET source FILENAME file_name)
    set(alone OFF)
    if("${source}${header_dir}" MATCHES "[][;\t\n\r]")
      if("${source}${header_dir}" MATCHES "[;\t\n\r]")
        # A path that no line of a list can hold, or that a list of CMake's
        # would take apart: a step of its own.
        _vorlix_header_unit(${target} "${header_dir}" "${built_programs}" unit)
        if(arg_LINE_DIRECTIVES)
          set(source_options ARGUMENT "${source}")
        else()
          set(source_options ARGUMENT "${file_name}" SOURCE "${source}")
        endif()
        _vorlix_add_step(output DIR "${header_dir}" HEADER ${header} ${source_options}
                         ${line_option} EXTRA_DEPENDS "${source}" COMMENT "vorlix ${file_name}"
                         ${step})
        _vorlix_claim_one()
        list(APPEND outputs "${output}")
        list(APPEND headers "${header_dir}/${escaped_header}")
        set_property(TARGET ${target} APPEND PROPERTY VORLIX_OWN_HEADERS "${escaped_header}")
        continue()
      endif()
      # A name with brackets, which keep a list of CMake's from being taken
      # apart, gets a list of steps of its own.
      set(alone ON)
      _vorlix_flush_step_list()
    endif()
    if(arg_LINE_DIRECTIVES)
      string(APPEND list_lines "--header\t${header}\t--\t${source}\n")
    else()
      string(APPEND list_lines "--source\t${source}\t--header\t${header}\t--\t${file_name}\n")
    endif()
    list(APPEND list_names "${header}")
    list(APPEND list_guards "${guard}")
    list(APPEND list_sources "${source}")
    list(LENGTH list_names listed)
    if(alone OR listed EQUAL _vorlix_list_size)
      _vorlix_flush_step_list()
    endif()
  endforeach()
  _vorlix_flush_step_list()
  _vorlix_note_claimed()

  if(outputs)
    target_sources(${unit} PRIVATE ${outputs})
  endif()
  if(arg_FILE_SET)
    set_property(TARGET ${target} PROPERTY VORLIX_FILE_SET_WANTED ON)
    if(headers)
      _vorlix_add_file_set(${target} "${header_dir}" "${headers}")
    endif()
  endif()
endfunction()
