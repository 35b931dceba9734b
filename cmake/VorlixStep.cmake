# How vorlix_generate_headers runs the header step program, vorlixstep: the
# program and what the steps depend on, worked out once per call
# (_vorlix_step_tool), and the builders of the steps' command lines and
# custom commands: one step (_vorlix_step_command, _vorlix_add_step: the
# check copies, the umbrella header) and a list of header steps run by one
# step program (_vorlix_add_step_list). The step writes, replaces and removes every file
# the function generates; the CMake code itself removes nothing.
#
# The settings of a call travel as one list of keywords, which every helper
# that runs a step takes as its arguments:
#   TOOL <word>...        the step program, after the emulator that runs it
#   DEPENDS <item>...     what a new build of writes every header again: the
#                         step, or the generator the user chose
#   GENERATOR <program>   the vorlix the step runs (only where the user chose
#                         one; otherwise the step generates in its process)
#   SYNC_DIR <dir>        with GENERATOR: the directory of its vorlixsync
#   RELATIVE              paths relative to the current binary directory
#                         (Ninja reads every byte of every command per build)
#   DEPFILES              the step writes a depfile (the Makefile generators
#                         look only at the stamp)
#   QUIET                 no comment (the Makefile generators print one
#                         through a CMake process of its own)
#   CODEGEN               the steps belong to the build's codegen target
include_guard(GLOBAL)

# The keywords of the settings and of the step helpers below, for
# cmake_parse_arguments (a function, so that any directory sees them).
function(_vorlix_step_keywords flags_var values_var lists_var)
  set(${flags_var} LINE_DIRECTIVES CHECK_COPY UMBRELLA RELATIVE DEPFILES QUIET CODEGEN
      PARENT_SCOPE)
  set(${values_var} DIR HEADER ARGUMENT SOURCE GUARD COMMENT GENERATOR SYNC_DIR PARENT_SCOPE)
  set(${lists_var} TOOL DEPENDS EXTRA_DEPENDS HEADERS PARENT_SCOPE)
endfunction()

# A program's path, in <path_var>: known at configure time for an imported
# program (no generator expression left in every step's command), else a
# generator expression for the program built here. In <depends_var> what a
# step that runs it depends on: the installed file, or the target (built
# first).
function(_vorlix_program program path_var depends_var)
  get_target_property(imported ${program} IMPORTED)
  if(imported)
    get_target_property(path ${program} LOCATION)
    set(depends "${path}")
  else()
    set(path "$<TARGET_FILE:${program}>")
    set(depends ${program})
  endif()
  set(${path_var} "${path}" PARENT_SCOPE)
  set(${depends_var} "${depends}" PARENT_SCOPE)
endfunction()

# The settings list of the header steps (above) in <out_var>, and in
# <targets_var> the programs built in this project that the steps run.
#   STEP <target>          vorlixstep
#   [GENERATOR <program>]  the vorlix the user chose: a target or a path
#   [VORLIXSYNC <target>]  with GENERATOR: the vorlixsync it finds first
#   [EMULATOR <word>...]   what runs the programs built here (a cross build)
#   BUILD_TOOL <name>      CMAKE_GENERATOR
function(_vorlix_step_tool out_var targets_var)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "STEP;GENERATOR;VORLIXSYNC;BUILD_TOOL" "EMULATOR")
  set(built "")
  get_target_property(step_imported ${arg_STEP} IMPORTED)
  if(NOT step_imported)
    list(APPEND built ${arg_STEP})
  endif()
  _vorlix_program(${arg_STEP} step_path step_depends)
  set(settings TOOL)
  if(NOT step_imported)
    list(APPEND settings ${arg_EMULATOR})
  endif()
  list(APPEND settings "${step_path}")
  if(arg_GENERATOR)
    # The generator the user chose writes the headers: a new one writes
    # them again. It finds the vorlixsync of the package first.
    if(TARGET ${arg_GENERATOR})
      _vorlix_program(${arg_GENERATOR} generator_path depends)
      get_target_property(generator_imported ${arg_GENERATOR} IMPORTED)
      if(NOT generator_imported)
        list(APPEND built ${arg_GENERATOR})
      endif()
    else()
      set(generator_path "${arg_GENERATOR}")
      set(depends "${arg_GENERATOR}")
    endif()
    get_target_property(sync_imported ${arg_VORLIXSYNC} IMPORTED)
    if(sync_imported)
      get_target_property(sync_path ${arg_VORLIXSYNC} LOCATION)
      cmake_path(GET sync_path PARENT_PATH sync_dir)
    else()
      set(sync_dir "$<TARGET_FILE_DIR:${arg_VORLIXSYNC}>")
      list(APPEND built ${arg_VORLIXSYNC})
    endif()
    list(APPEND settings DEPENDS "${depends}" GENERATOR "${generator_path}"
                         SYNC_DIR "${sync_dir}")
  else()
    # The step generates in its own process: a new step writes every
    # header again.
    list(APPEND settings DEPENDS "${step_depends}")
  endif()
  if(arg_BUILD_TOOL MATCHES "Ninja")
    list(APPEND settings RELATIVE)
  elseif(arg_BUILD_TOOL MATCHES "Makefiles")
    list(APPEND settings DEPFILES QUIET)
  endif()
  if(POLICY CMP0171)
    list(APPEND settings CODEGEN)
  endif()
  set(${out_var} "${settings}" PARENT_SCOPE)
  set(${targets_var} "${built}" PARENT_SCOPE)
endfunction()

# The command of one step in <out_var>:
#   DIR <dir>            where the header is written (absolute)
#   HEADER <name>        the header's name there
#   ARGUMENT <arg>       the source argument
#   [SOURCE <file>]      the file read, under the name ARGUMENT
#   [LINE_DIRECTIVES]    #line directives
#   [GUARD <symbol>]     the guard symbol, in place of the argument's
#   [CHECK_COPY]         a check's copy: a trapped line fails it
#   [UMBRELLA HEADERS <name>...]  the umbrella header including HEADERS
# and the settings of the call (above). The stamp (not under Ninja: see
# _vorlix_add_step) is DIR/HEADER.stamp, the depfile (DEPFILES) the stamp's
# name with ".d".
function(_vorlix_step_command out_var)
  _vorlix_step_keywords(flags values lists)
  cmake_parse_arguments(PARSE_ARGV 1 arg "${flags}" "${values}" "${lists}")
  if(arg_RELATIVE)
    file(RELATIVE_PATH dir "${CMAKE_CURRENT_BINARY_DIR}" "${arg_DIR}")
  else()
    set(dir "${arg_DIR}")
  endif()
  set(command ${arg_TOOL})
  if(arg_UMBRELLA)
    list(APPEND command --umbrella)
  endif()
  list(APPEND command --dir "${dir}")
  if(DEFINED arg_SOURCE)
    list(APPEND command --source "${arg_SOURCE}")
  endif()
  if(arg_LINE_DIRECTIVES)
    list(APPEND command --line-directives)
  endif()
  if(DEFINED arg_GUARD)
    list(APPEND command --guard "${arg_GUARD}")
  endif()
  if(arg_CHECK_COPY)
    list(APPEND command --check-copy)
  endif()
  if(DEFINED arg_GENERATOR AND NOT arg_UMBRELLA)
    list(APPEND command --vorlix "${arg_GENERATOR}" --sync-dir "${arg_SYNC_DIR}")
  endif()
  list(APPEND command --header "${arg_HEADER}")
  if(NOT arg_RELATIVE)
    list(APPEND command --stamp "${dir}/${arg_HEADER}.stamp")
  endif()
  if(arg_DEPFILES)
    list(APPEND command --depfile "${arg_DIR}/${arg_HEADER}.stamp.d")
  endif()
  if(arg_UMBRELLA)
    list(APPEND command -- ${arg_HEADERS})
  else()
    list(APPEND command -- "${arg_ARGUMENT}")
  endif()
  set(${out_var} "${command}" PARENT_SCOPE)
endfunction()

# One custom command that runs a step. Under Ninja the header is its only
# output (CMake gives the edge restat, so an unchanged header is left alone,
# and Ninja's log tells that the source was handled); elsewhere a stamp
# (DIR/HEADER.stamp) is the output and the header a byproduct, as the
# Makefile generators look only at the stamp. Takes the arguments of
# _vorlix_step_command and
#   COMMENT <text>             what the build shows (not with QUIET)
#   [EXTRA_DEPENDS <file>...]  more inputs (the source)
# Sets <output_var> to the output.
function(_vorlix_add_step output_var)
  _vorlix_step_keywords(flags values lists)
  cmake_parse_arguments(PARSE_ARGV 1 arg "${flags}" "${values}" "${lists}")
  _vorlix_step_command(command ${ARGN})
  _vorlix_step_outputs("${arg_DIR}/${arg_HEADER}" "${arg_DIR}/${arg_HEADER}" ${arg_RELATIVE}
                       ${arg_DEPFILES} output outputs)
  _vorlix_custom_step("${command}" "${outputs}" "${arg_EXTRA_DEPENDS};${arg_DEPENDS}" ${ARGN})
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# The output a build names for a step, in <output_var>, and the output
# options of its custom command, in <options_var>: the headers (a list)
# under Ninja, else <stamp_base>.stamp and the headers as byproducts.
function(_vorlix_step_outputs headers stamp_base relative depfiles output_var options_var)
  if(relative)
    list(GET headers 0 output)
    set(options OUTPUT ${headers})
  else()
    set(output "${stamp_base}.stamp")
    set(options OUTPUT "${output}" BYPRODUCTS ${headers})
    if(depfiles)
      list(APPEND options DEPFILE "${output}.d")
    endif()
  endif()
  set(${output_var} "${output}" PARENT_SCOPE)
  set(${options_var} "${options}" PARENT_SCOPE)
endfunction()

# The custom command of a step (or a list of steps): <command>, the output
# options <outputs>, the inputs <depends>, and the step settings (COMMENT,
# QUIET, CODEGEN, CHECK_COPY).
function(_vorlix_custom_step command outputs depends)
  _vorlix_step_keywords(flags values lists)
  cmake_parse_arguments(PARSE_ARGV 3 arg "${flags}" "${values}" "${lists}")
  set(options "")
  if(arg_CODEGEN AND NOT arg_CHECK_COPY)
    list(APPEND options CODEGEN)
  endif()
  if(arg_QUIET)
    set(arg_COMMENT "")
  endif()
  add_custom_command(
    ${outputs}
    COMMAND ${command}
    DEPENDS ${depends}
    COMMENT "${arg_COMMENT}"
    ${options}
    VERBATIM)
endfunction()

# The most header steps one step program runs, in one custom command: a
# build edge and a process for this many headers, while an edit of one
# source runs the steps of this many again (each a fraction of a
# millisecond; an unchanged header is left alone).
set(_vorlix_list_size 16)

# Header steps run by one step program from a list (vorlixstep --each):
#   DIR <dir>              the header directory
#   LIST_DIR <dir>         where the list is written, named by its text's
#                          hash: a new text is a new command for the build
#                          tool, which runs it again (no input to look at)
#   LINES <text>           the list's lines, each ended by a line end
#   HEADERS <path>...      the headers of the lines (their paths, in DIR)
#   FIRST_HEADER <name>    the first of them, by name
#   SOURCES <file>...      the sources they are generated from
#   COMMENT <text>         what the build shows
#   [LINE_DIRECTIVES]      for every line
# and the settings of the call. Sets <output_var> to the output that a
# target builds the steps for (the first header, or the list's stamp).
function(_vorlix_add_step_list output_var)
  _vorlix_step_keywords(flags values lists)
  cmake_parse_arguments(PARSE_ARGV 1 arg "${flags}" "${values};LIST_DIR;LINES;FIRST_HEADER"
                        "${lists};SOURCES")
  string(MD5 hash "${arg_LINES}")
  set(list "${arg_LIST_DIR}/${hash}.steps")
  if(NOT EXISTS "${list}")
    file(WRITE "${list}" "${arg_LINES}")
  endif()
  # The lists that configure wrote before and no step runs any more go at
  # its end (_vorlix_remove_old_lists).
  set_property(GLOBAL PROPERTY "VORLIX_LIST_${list}" ON)
  get_property(list_dirs GLOBAL PROPERTY VORLIX_LIST_DIRS)
  if(NOT arg_LIST_DIR IN_LIST list_dirs)
    set_property(GLOBAL APPEND PROPERTY VORLIX_LIST_DIRS "${arg_LIST_DIR}")
  endif()
  set(dir "${arg_DIR}")
  if(arg_RELATIVE)
    file(RELATIVE_PATH dir "${CMAKE_CURRENT_BINARY_DIR}" "${arg_DIR}")
    file(RELATIVE_PATH list "${CMAKE_CURRENT_BINARY_DIR}" "${list}")
  endif()
  _vorlix_step_outputs("${arg_HEADERS}" "${arg_DIR}/${arg_FIRST_HEADER}.list" ${arg_RELATIVE}
                       ${arg_DEPFILES} output outputs)
  set(command ${arg_TOOL} --dir "${dir}")
  if(arg_LINE_DIRECTIVES)
    list(APPEND command --line-directives)
  endif()
  if(DEFINED arg_GENERATOR)
    list(APPEND command --vorlix "${arg_GENERATOR}" --sync-dir "${arg_SYNC_DIR}")
  endif()
  if(NOT arg_RELATIVE)
    list(APPEND command --stamp "${output}")
    if(arg_DEPFILES)
      list(APPEND command --depfile "${output}.d")
    endif()
  endif()
  list(APPEND command --each "${list}")
  _vorlix_custom_step("${command}" "${outputs}" "${arg_SOURCES};${arg_DEPENDS}" ${ARGN})
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# Removes the lists of steps that this configure did not write (CMake's
# own files, which no step makes or records).
function(_vorlix_remove_old_lists)
  get_property(list_dirs GLOBAL PROPERTY VORLIX_LIST_DIRS)
  foreach(dir IN LISTS list_dirs)
    file(GLOB lists LIST_DIRECTORIES false "${dir}/*.steps")
    foreach(list IN LISTS lists)
      get_property(current GLOBAL PROPERTY "VORLIX_LIST_${list}")
      if(NOT current)
        file(REMOVE "${list}")
      endif()
    endforeach()
  endforeach()
endfunction()

# The step program as a command that runs while configuring, in
# <command_var>: the imported program, or one built in this project (with
# the emulator that runs it) once a build has made it; empty before that.
# PATH_FILE names the file that tells the path of a program built here,
# written when the build files are (file(GENERATE)), so that the next
# configure finds it.
function(_vorlix_configure_step step path_file command_var)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "EMULATOR")
  get_target_property(imported ${step} IMPORTED)
  if(imported)
    get_target_property(path ${step} LOCATION)
    set(${command_var} "${path}" PARENT_SCOPE)
    return()
  endif()
  set(command "")
  if(EXISTS "${path_file}")
    file(READ "${path_file}" path)
    if(EXISTS "${path}")
      set(command ${arg_EMULATOR} "${path}")
    endif()
  endif()
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    # Any one configuration's program will do.
    list(GET CMAKE_CONFIGURATION_TYPES 0 first)
    file(GENERATE OUTPUT "${path_file}" CONTENT "$<TARGET_FILE:${step}>"
         CONDITION "$<CONFIG:${first}>")
  else()
    file(GENERATE OUTPUT "${path_file}" CONTENT "$<TARGET_FILE:${step}>")
  endif()
  set(${command_var} "${command}" PARENT_SCOPE)
endfunction()
