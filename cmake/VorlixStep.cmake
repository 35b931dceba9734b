# How vorlix_generate_headers runs the header step program, vorlixstep: the
# program and what the steps depend on, worked out once per call
# (_vorlix_step_tool), and the one builder of a step's command line, for the
# header steps and the check copies alike (_vorlix_step_command).
#
# The settings of a call travel as one list of keywords, which every helper
# that runs a step takes as its arguments:
#   TOOL <word>...        the step program, after the emulator that runs it
#   DEPENDS <item>...     what a new build of rewrites every header
#   GENERATOR <program>   the vorlix the step runs
#   SYNC_DIR <dir>        the directory of the vorlixsync it finds first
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
  set(${flags_var} LINE_DIRECTIVES RELATIVE DEPFILES QUIET CODEGEN PARENT_SCOPE)
  set(${values_var} DIR HEADER ARGUMENT SOURCE COMMENT GENERATOR SYNC_DIR SCRIPT PARENT_SCOPE)
  set(${lists_var} TOOL DEPENDS EXTRA_DEPENDS EMULATOR PARENT_SCOPE)
endfunction()

# A program's path: known at configure time for an imported program (no
# generator expression left in every step's command), else a generator
# expression for the program built here.
function(_vorlix_program_path program path_var)
  get_target_property(imported ${program} IMPORTED)
  if(imported)
    get_target_property(path ${program} LOCATION)
  else()
    set(path "$<TARGET_FILE:${program}>")
  endif()
  set(${path_var} "${path}" PARENT_SCOPE)
endfunction()

# The settings list of the header steps (above) in <out_var>, and in
# <targets_var> the programs built in this project that the steps run.
#   STEP <target>        vorlixstep
#   VORLIX <target>      vorlix
#   VORLIXSYNC <target>  vorlixsync
#   EMULATOR <word>...   what runs programs built here (a cross build)
#   GENERATOR <name>     the name of the build tool (CMAKE_GENERATOR)
function(_vorlix_step_tool out_var targets_var)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "STEP;VORLIX;VORLIXSYNC;GENERATOR;SCRIPT;CHOSEN"
                        "EMULATOR")
  set(settings "")
  set(built "")
  if(NOT arg_STEP)
    # No vorlixstep (a Windows host): a CMake process runs each step.
    set(built ${arg_VORLIX} ${arg_VORLIXSYNC})
    get_target_property(imported ${arg_VORLIX} IMPORTED)
    set(emulator "")
    if(NOT imported)
      set(emulator ${arg_EMULATOR})
    endif()
    list(APPEND settings TOOL "${CMAKE_COMMAND}" DEPENDS "${arg_SCRIPT}" ${arg_VORLIXSYNC} ${arg_VORLIX}
                         GENERATOR "$<TARGET_FILE:${arg_VORLIX}>"
                         SYNC_DIR "$<TARGET_FILE_DIR:${arg_VORLIXSYNC}>" SCRIPT "${arg_SCRIPT}")
    if(emulator)
      list(APPEND settings EMULATOR ${emulator})
    endif()
    if(arg_GENERATOR MATCHES "Makefiles")
      list(APPEND settings DEPFILES)
    endif()
    set(${out_var} "${settings}" PARENT_SCOPE)
    set(${targets_var} "${built}" PARENT_SCOPE)
    return()
  endif()
  foreach(program IN ITEMS ${arg_STEP} ${arg_VORLIX} ${arg_VORLIXSYNC})
    get_target_property(imported ${program} IMPORTED)
    if(NOT imported)
      list(APPEND built ${program})
    endif()
  endforeach()
  get_target_property(step_imported ${arg_STEP} IMPORTED)
  set(emulator "")
  if(NOT step_imported)
    set(emulator ${arg_EMULATOR})
  endif()
  _vorlix_program_path(${arg_STEP} step_path)
  _vorlix_program_path(${arg_VORLIX} vorlix_path)
  get_target_property(sync_imported ${arg_VORLIXSYNC} IMPORTED)
  if(sync_imported)
    get_target_property(sync_path ${arg_VORLIXSYNC} LOCATION)
    cmake_path(GET sync_path PARENT_PATH sync_dir)
  else()
    set(sync_dir "$<TARGET_FILE_DIR:${arg_VORLIXSYNC}>")
  endif()
  list(APPEND settings TOOL ${emulator} "${step_path}")
  if(arg_CHOSEN)
    # The generator the user chose writes the headers: a new one writes
    # them again. It finds the vorlixsync of the package first.
    if(TARGET ${arg_CHOSEN})
      _vorlix_program_path(${arg_CHOSEN} chosen_path)
      get_target_property(chosen_imported ${arg_CHOSEN} IMPORTED)
      if(chosen_imported)
        set(depends "${chosen_path}")
      else()
        set(depends ${arg_CHOSEN})
        list(APPEND built ${arg_CHOSEN})
      endif()
    else()
      set(chosen_path "${arg_CHOSEN}")
      set(depends "${arg_CHOSEN}")
    endif()
    list(APPEND settings DEPENDS "${depends}" GENERATOR "${chosen_path}" SYNC_DIR "${sync_dir}")
  else()
    # The step generates in its own process: a new step writes every
    # header again.
    if(step_imported)
      list(APPEND settings DEPENDS "${step_path}")
    else()
      list(APPEND settings DEPENDS ${arg_STEP})
    endif()
  endif()
  if(arg_GENERATOR MATCHES "Ninja")
    list(APPEND settings RELATIVE)
  elseif(arg_GENERATOR MATCHES "Makefiles")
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
# and the settings of the call (above). The stamp is DIR/HEADER.stamp, the
# depfile (DEPFILES) the stamp's name with ".d".
function(_vorlix_step_command out_var)
  _vorlix_step_keywords(flags values lists)
  cmake_parse_arguments(PARSE_ARGV 1 arg "${flags}" "${values}" "${lists}")
  if(arg_SCRIPT)
    string(REPLACE ";" "|" emulator "${arg_EMULATOR}")
    set(link "")
    if(DEFINED arg_SOURCE)
      set(link "${arg_ARGUMENT}")
    else()
      set(arg_SOURCE "${arg_ARGUMENT}")
    endif()
    set(depfile "")
    if(arg_DEPFILES)
      set(depfile "${arg_DIR}/${arg_HEADER}.stamp.d")
    endif()
    set(${out_var} "${CMAKE_COMMAND}" "-DVORLIX=${arg_GENERATOR}" "-DVORLIXSYNC_DIR=${arg_SYNC_DIR}"
        "-DSOURCE=${arg_SOURCE}" "-DSOURCE_ARGUMENT=${arg_ARGUMENT}" "-DLINK=${link}"
        "-DLINE_DIRECTIVES=${arg_LINE_DIRECTIVES}" "-DSTAMP=${arg_HEADER}.stamp"
        "-DDEPFILE=${depfile}" "-DHEADER=${arg_HEADER}" "-DEMULATOR=${emulator}"
        -P "${arg_SCRIPT}" PARENT_SCOPE)
    return()
  endif()
  if(arg_RELATIVE)
    file(RELATIVE_PATH dir "${CMAKE_CURRENT_BINARY_DIR}" "${arg_DIR}")
  else()
    set(dir "${arg_DIR}")
  endif()
  set(command ${arg_TOOL} --dir "${dir}")
  if(DEFINED arg_GENERATOR)
    list(APPEND command --vorlix "${arg_GENERATOR}" --sync-dir "${arg_SYNC_DIR}")
  endif()
  if(arg_LINE_DIRECTIVES)
    list(APPEND command --line-directives)
  endif()
  list(APPEND command --header "${arg_HEADER}" --stamp "${dir}/${arg_HEADER}.stamp")
  if(arg_DEPFILES)
    list(APPEND command --depfile "${arg_DIR}/${arg_HEADER}.stamp.d")
  endif()
  if(DEFINED arg_SOURCE)
    list(APPEND command --link "${arg_SOURCE}")
  endif()
  list(APPEND command "${arg_ARGUMENT}")
  set(${out_var} "${command}" PARENT_SCOPE)
endfunction()

# One custom command that runs a step: its stamp (DIR/HEADER.stamp) is the
# output and the header a byproduct, so Ninja's restat and the Makefile
# generators leave an unchanged header alone. Takes the arguments of
# _vorlix_step_command and
#   COMMENT <text>        what the build shows (not with QUIET)
#   [EXTRA_DEPENDS <file>...]  more inputs (the source)
# Sets <stamp_var> to the stamp.
function(_vorlix_add_step stamp_var)
  _vorlix_step_keywords(flags values lists)
  cmake_parse_arguments(PARSE_ARGV 1 arg "${flags}" "${values}" "${lists}")
  _vorlix_step_command(command ${ARGN})
  set(stamp "${arg_DIR}/${arg_HEADER}.stamp")
  set(options "")
  if(arg_DEPFILES)
    list(APPEND options DEPFILE "${stamp}.d")
  endif()
  if(arg_CODEGEN)
    list(APPEND options CODEGEN)
  endif()
  if(arg_SCRIPT)
    list(APPEND options WORKING_DIRECTORY "${arg_DIR}")
  endif()
  if(arg_QUIET)
    set(arg_COMMENT "")
  endif()
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS "${arg_DIR}/${arg_HEADER}"
    COMMAND ${command}
    DEPENDS ${arg_EXTRA_DEPENDS} ${arg_DEPENDS}
    COMMENT "${arg_COMMENT}"
    ${options}
    VERBATIM)
  set(${stamp_var} "${stamp}" PARENT_SCOPE)
endfunction()
