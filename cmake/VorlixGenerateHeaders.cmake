# vorlix_generate_headers(<target> SOURCES <source>... [LINE_DIRECTIVES] [FILE_SET]
#                         [CHECK] [CHECK_AS <language>...])
#
# Writes the header of every listed source with `vorlix -C` at build time, into
# a directory of <target>'s own that is added to its include path (PUBLIC, as
# $<BUILD_INTERFACE:...>, before any other header directory; the directory is
# also in the target property VORLIX_HEADER_DIR). An unchanged header keeps its
# time, so nothing that includes it is rebuilt. With FILE_SET (CMake 3.23) the
# headers are the target's file set vorlix_headers, which
# install(TARGETS ... FILE_SET vorlix_headers) installs with a library. The
# target vorlix_headers writes every generated header of the project (the
# steps are CODEGEN from CMake 3.31), <target>_vorlix_headers those of one
# target. At the end of configure (VorlixProjectChecks.cmake) the header
# directories lose the files of sources no longer listed.
#
# - One custom command owns each header: a stamp file is its output and the
#   header a byproduct, so Ninja's restat and the Makefile generators leave an
#   unchanged header alone and the command runs once per change of the source.
#   A target that lists a source already owned by another target depends on
#   that owner and uses its header directory instead of a second command.
# - vorlix runs in the header directory on the bare file name (a link to the
#   source), so the guard symbol comes from the file name wherever the checkout
#   lives. With LINE_DIRECTIVES it runs on the absolute source path, which then
#   leads compilers and debuggers to the source; as the guard is taken from the
#   first path component holding a ".", no directory of that path may hold one.
#   Line directives move with every line added above them and so make
#   dependents recompile after body changes: they are off by default.
# - The directory of the matching vorlixsync comes first on PATH for vorlix,
#   and SHELL is /bin/sh (none on a Windows host), so no login shell's
#   start-up files decide which vorlixsync runs.
# - On a POSIX host each step is one vorlixstep process (no CMake around
#   it), silent unless the header changed ("x.h updated.") or the step failed
#   (then every line of vorlix and vorlixsync and the reason). A Windows host
#   and a generator run under the cross build's emulator use a CMake process
#   per step (VorlixRunGenerator.cmake), which behaves the same.
# - CHECK checks every header as part of the target's build: it compiles on its
#   own and holds no definition, with messages at the source's lines
#   (VorlixCheckHeaders.cmake). CHECK_AS C CXX (which implies CHECK) checks the
#   headers of C sources as C++ too.
#
# Needs the imported or aliased targets vorlix::vorlix and vorlix::vorlixsync
# (and vorlix::vorlixstep on POSIX hosts), from find_package(vorlix) or from
# the vorlix project itself.
if(CMAKE_VERSION VERSION_LESS 3.20)
  message(FATAL_ERROR "vorlix_generate_headers needs CMake 3.20 or newer")
endif()
include_guard(GLOBAL)
# The steps go to the build's codegen target where CMake has one (3.31).
if(POLICY CMP0171)
  cmake_policy(SET CMP0171 NEW)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/VorlixProjectChecks.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VorlixCheckHeaders.cmake")

# How each header step runs: "helper" (vorlixstep, one process per header)
# where the build host is POSIX and runs the generator natively; "script"
# (cmake -P VorlixRunGenerator.cmake) on a Windows host, for a generator
# that runs under the cross build's emulator (whose words, joined by "|",
# go to emulator_var), and for a package without vorlixstep.
function(_vorlix_step_kind vorlix_program kind_var emulator_var)
  set(emulator "")
  get_target_property(vorlix_imported ${vorlix_program} IMPORTED)
  if(CMAKE_CROSSCOMPILING AND NOT vorlix_imported AND CMAKE_CROSSCOMPILING_EMULATOR)
    string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  if(CMAKE_HOST_WIN32 OR NOT emulator STREQUAL "" OR NOT TARGET vorlix::vorlixstep)
    set(${kind_var} script PARENT_SCOPE)
  else()
    set(${kind_var} helper PARENT_SCOPE)
  endif()
  set(${emulator_var} "${emulator}" PARENT_SCOPE)
endfunction()

# A program's path and directory: known at configure time for an imported
# program (no generator expression left for every step's command), else
# generator expressions for the program built here.
function(_vorlix_program_path program path_var dir_var)
  get_target_property(imported ${program} IMPORTED)
  if(imported)
    get_target_property(path ${program} LOCATION)
    cmake_path(GET path PARENT_PATH dir)
  else()
    set(path "$<TARGET_FILE:${program}>")
    set(dir "$<TARGET_FILE_DIR:${program}>")
  endif()
  set(${path_var} "${path}" PARENT_SCOPE)
  set(${dir_var} "${dir}" PARENT_SCOPE)
endfunction()

function(_vorlix_real_target name out_var)
  get_target_property(aliased ${name} ALIASED_TARGET)
  if(aliased)
    set(${out_var} ${aliased} PARENT_SCOPE)
  else()
    set(${out_var} ${name} PARENT_SCOPE)
  endif()
endfunction()

function(vorlix_generate_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "LINE_DIRECTIVES;FILE_SET;CHECK" "" "SOURCES;CHECK_AS")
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
  if(NOT TARGET vorlix::vorlix OR NOT TARGET vorlix::vorlixsync)
    message(FATAL_ERROR "vorlix_generate_headers: the targets vorlix::vorlix and "
                        "vorlix::vorlixsync are missing; call find_package(vorlix) first")
  endif()
  _vorlix_real_target(vorlix::vorlix vorlix_program)
  _vorlix_real_target(vorlix::vorlixsync vorlixsync_program)
  _vorlix_step_kind(${vorlix_program} step_kind emulator)
  set(run_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VorlixRunGenerator.cmake")
  if(step_kind STREQUAL "helper")
    _vorlix_real_target(vorlix::vorlixstep step_program)
  endif()
  # Header check: the languages of C headers' checks, empty without CHECK.
  _vorlix_check_options(${target} "${arg_CHECK}" "${arg_CHECK_AS}" check_as)
  set(header_dir "${CMAKE_CURRENT_BINARY_DIR}/vorlix_headers/${target}")
  set(owner_target ${target}_vorlix_headers)
  if(arg_LINE_DIRECTIVES)
    set(line_mode ON)
  else()
    set(line_mode OFF)
  endif()

  # The checks below look up one property per header name and per guard
  # symbol, so that configuring takes time in proportion to the sources.
  get_property(registered TARGET ${target} PROPERTY VORLIX_REGISTERED)
  if(NOT registered)
    set_property(TARGET ${target} PROPERTY VORLIX_REGISTERED ON)
    set_property(GLOBAL APPEND PROPERTY VORLIX_TARGETS ${target})
  endif()
  get_property(finish_deferred GLOBAL PROPERTY VORLIX_FINISH_DEFERRED)
  if(NOT finish_deferred)
    set_property(GLOBAL PROPERTY VORLIX_FINISH_DEFERRED ON)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vorlix_finish)
  endif()
  set(codegen "")
  if(POLICY CMP0171)
    set(codegen CODEGEN)
  endif()
  # What every step of this call shares, worked out once: configuring
  # costs a few commands per source. A new vorlix writes every header again:
  # an installed one is a file, one built here a target (built first).
  get_target_property(vorlix_imported ${vorlix_program} IMPORTED)
  if(vorlix_imported)
    get_target_property(vorlix_depends ${vorlix_program} LOCATION)
  else()
    set(vorlix_depends ${vorlix_program})
  endif()
  set(makefiles OFF)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(makefiles ON)
  endif()
  if(step_kind STREQUAL "helper")
    # Ninja runs the step in this binary directory and reads every byte of
    # the command at each build: the paths there are relative to it.
    if(CMAKE_GENERATOR MATCHES "Ninja")
      set(step_dir "vorlix_headers/${target}")
    else()
      set(step_dir "${header_dir}")
    endif()
    _vorlix_program_path(${step_program} step_path step_path_dir)
    _vorlix_program_path(${vorlix_program} vorlix_path vorlix_path_dir)
    _vorlix_program_path(${vorlixsync_program} vorlixsync_path vorlixsync_dir)
    set(step_prefix "${step_path}" --dir "${step_dir}" --vorlix "${vorlix_path}"
                    --sync-dir "${vorlixsync_dir}")
    if(arg_LINE_DIRECTIVES)
      list(APPEND step_prefix --line-directives)
    endif()
    # The header's text comes from vorlix alone: a new vorlixstep or
    # vorlixsync is built first (below) but writes no header again.
    set(step_depends "")
    set(step_directory "")
    # The Makefile generators print a comment through a CMake process of its
    # own: there the step stays silent, as every successful step does.
    set(quiet_comment ${makefiles})
  else()
    set(step_depends "${run_script}" ${vorlixsync_program})
    set(step_directory WORKING_DIRECTORY "${header_dir}")
    set(quiet_comment OFF)
  endif()

  set(stamps "")
  set(headers "")
  foreach(source IN LISTS arg_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    cmake_path(GET source FILENAME file_name)
    # The header name and guard symbol as vorlix derives them.
    string(FIND "${file_name}" "." first_dot)
    if(first_dot LESS 1 OR file_name MATCHES "^-|[=\"]")
      message(FATAL_ERROR "vorlix_generate_headers(${target}): ${source}: the file name must "
                          "hold a \".\" after its first character and no \"=\" or '\"', and "
                          "must not begin with \"-\"")
    endif()
    string(SUBSTRING "${file_name}" 0 ${first_dot} header)
    string(APPEND header ".h")
    if(header STREQUAL file_name)
      message(FATAL_ERROR "vorlix_generate_headers(${target}): ${source} is named like its "
                          "own header ${header}")
    endif()

    get_property(seen_source TARGET ${target} PROPERTY VORLIX_SOURCE_OF_${header})
    if(seen_source STREQUAL source)
      continue()  # listed before
    elseif(seen_source)
      message(FATAL_ERROR "vorlix_generate_headers(${target}): ${seen_source} and ${source} "
                          "both give the header ${header}")
    endif()
    set_property(TARGET ${target} PROPERTY VORLIX_SOURCE_OF_${header} "${source}")

    string(FIND "${file_name}" "." last_dot REVERSE)
    string(SUBSTRING "${file_name}" 0 ${last_dot} guard)
    string(TOUPPER "${guard}_H" guard)
    string(REGEX REPLACE "[^A-Z]" "_" guard "${guard}")
    get_property(guard_sources TARGET ${target} PROPERTY VORLIX_GUARD_${guard})
    if(guard_sources AND NOT guard_sources MATCHES ";")
      set_property(TARGET ${target} APPEND PROPERTY VORLIX_SHARED_GUARDS ${guard})
    endif()
    set_property(TARGET ${target} APPEND PROPERTY VORLIX_GUARD_${guard} "${source}")

    # Header check: one per header of this target, also of a shared source.
    if(check_as)
      _vorlix_check_languages(${target} "${source}" "${check_as}" check_languages)
      _vorlix_check_header(${target} "${source}" "${header}" "${check_languages}")
    endif()

    get_property(owner GLOBAL PROPERTY VORLIX_OWNER_${source})
    if(owner)
      list(GET owner 0 owner_name)
      list(GET owner 1 owner_dir)
      list(GET owner 2 owner_line_mode)
      if(NOT owner_line_mode STREQUAL line_mode)
        message(FATAL_ERROR "vorlix_generate_headers(${target}): the header of ${source} is "
                            "already generated for another target with LINE_DIRECTIVES "
                            "${owner_line_mode}")
      endif()
      if(NOT owner_name STREQUAL target)
        # After the target's own directory (see below): its own headers win.
        add_dependencies(${target} ${owner_name}_vorlix_headers)
        target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${owner_dir}>")
        get_property(used TARGET ${target} PROPERTY VORLIX_USED_OWNERS)
        if(NOT owner_name IN_LIST used)
          set_property(TARGET ${target} APPEND PROPERTY VORLIX_USED_OWNERS ${owner_name})
        endif()
      endif()
      continue()
    endif()

    if(arg_LINE_DIRECTIVES)
      if(source MATCHES "[=\"]")
        message(FATAL_ERROR "vorlix_generate_headers(${target}): LINE_DIRECTIVES: the path "
                            "${source} holds \"=\" or '\"', which vorlix cannot take as a "
                            "source name")
      endif()
      cmake_path(GET source PARENT_PATH source_dir)
      if(source_dir MATCHES "\\.")
        message(FATAL_ERROR "vorlix_generate_headers(${target}): LINE_DIRECTIVES needs the "
                            "absolute path of the source in the #line directives, and vorlix "
                            "takes the guard symbol from the first path component holding a "
                            "\".\"; the directory ${source_dir} holds one, so every header "
                            "would get a guard made from that directory name. Move the "
                            "sources, or leave out LINE_DIRECTIVES.")
      endif()
      set(source_argument "${source}")
      set(link "")
    else()
      set(source_argument "${file_name}")
      set(link "${file_name}")
    endif()

    set(stamp "${header_dir}/${header}.stamp")
    # Ninja reruns the step when a byproduct is missing; make looks only at
    # the stamp, so there the step writes a depfile that ties the stamp to
    # the header: a header deleted by hand is written again.
    if(makefiles)
      set(depfile "${header_dir}/${header}.stamp.d")
      set(depfile_options DEPFILE "${depfile}")
    else()
      set(depfile "")
      set(depfile_options "")
    endif()
    if(step_kind STREQUAL "helper")
      set(step_command ${step_prefix} --header "${header}" --stamp "${step_dir}/${header}.stamp")
      if(link)
        list(APPEND step_command --link "${source}")
      endif()
      if(makefiles)
        list(APPEND step_command --depfile "${depfile}")
      endif()
      list(APPEND step_command "${source_argument}")
    else()
      set(step_command "${CMAKE_COMMAND}"
              "-DVORLIX=$<TARGET_FILE:${vorlix_program}>"
              "-DVORLIXSYNC_DIR=$<TARGET_FILE_DIR:${vorlixsync_program}>"
              "-DSOURCE=${source}" "-DSOURCE_ARGUMENT=${source_argument}" "-DLINK=${link}"
              "-DLINE_DIRECTIVES=${line_mode}" "-DSTAMP=${header}.stamp"
              "-DDEPFILE=${depfile}" "-DHEADER=${header}"
              "-DEMULATOR=${emulator}" -P "${run_script}")
    endif()
    if(quiet_comment)
      set(step_comment "")
    else()
      set(step_comment "vorlix ${file_name}")
    endif()
    add_custom_command(
      OUTPUT "${stamp}"
      BYPRODUCTS "${header_dir}/${header}"
      COMMAND ${step_command}
      DEPENDS "${source}" ${step_depends} ${vorlix_depends}
      ${depfile_options}
      ${step_directory}
      COMMENT "${step_comment}"
      ${codegen}
      VERBATIM)
    list(APPEND stamps "${stamp}")
    list(APPEND headers "${header_dir}/${header}")
    set_property(GLOBAL PROPERTY VORLIX_OWNER_${source} "${target};${header_dir};${line_mode}")
    # What the header directory is to hold (the header with its stamp and
    # depfile, the link): configure removes the rest.
    set_property(TARGET ${target} APPEND PROPERTY VORLIX_OWN_HEADERS "${header}")
    set_property(TARGET ${target} PROPERTY VORLIX_KEEP_${header} ON)
    set_property(TARGET ${target} PROPERTY VORLIX_KEEP_${link} ON)
  endforeach()

  if(stamps)
    file(MAKE_DIRECTORY "${header_dir}")
    if(NOT TARGET ${owner_target})
      add_custom_target(${owner_target})
      add_dependencies(${target} ${owner_target})
      foreach(program ${vorlixsync_program} ${step_program})
        get_target_property(program_imported ${program} IMPORTED)
        if(NOT program_imported)
          add_dependencies(${owner_target} ${program})
        endif()
      endforeach()
      # The target's own directory first, before those of sources that other
      # targets own, so that its own headers are the ones it includes.
      target_include_directories(${target} BEFORE PUBLIC "$<BUILD_INTERFACE:${header_dir}>")
      set_property(TARGET ${target} PROPERTY VORLIX_HEADER_DIR "${header_dir}")
      # One target writes every generated header of the project, for editors
      # and tools that read compile_commands.json before anything is built.
      if(NOT TARGET vorlix_headers)
        add_custom_target(vorlix_headers)
      endif()
      add_dependencies(vorlix_headers ${owner_target})
    endif()
    target_sources(${owner_target} PRIVATE ${stamps})
    # FILE_SET: the file set vorlix_headers, which
    # install(TARGETS ... FILE_SET vorlix_headers) installs with a library and
    # its export. Only when asked: CMake's generate step takes time in the
    # square of a file set's size (CMake 3.25: 2.7 s for 1000 headers).
    if(arg_FILE_SET)
      get_property(has_set TARGET ${target} PROPERTY VORLIX_FILE_SET)
      if(has_set)
        target_sources(${target} PUBLIC FILE_SET vorlix_headers FILES ${headers})
      else()
        set_property(TARGET ${target} PROPERTY VORLIX_FILE_SET ON)
        target_sources(${target} PUBLIC FILE_SET vorlix_headers TYPE HEADERS
                       BASE_DIRS "${header_dir}" FILES ${headers})
      endif()
    endif()
  endif()
endfunction()
