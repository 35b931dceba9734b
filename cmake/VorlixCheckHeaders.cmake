# The header check of vorlix_generate_headers(... CHECK [CHECK_AS <language>...]).
#
# For every generated header of a target, at build time and as part of the
# target's build:
# - the header compiles on its own, in the language of its source (a C
#   header also as C++ with CHECK_AS C CXX), with the target's include
#   directories, definitions, options and language standard;
# - it holds no definition (a function body, an initialised variable, a C
#   const object with external linkage): where a definition is not an error
#   of the compile, the header's object linked with itself shows it;
# - the compiler and the linker name the source and its line: what compiles
#   is the header's check copy, which the step writes with #line directives
#   on the absolute source path and the guard symbol of the real header
#   (vorlixstep --check-copy, which also fails where the leading comment
#   copy takes or drops an EXPORT line). The real headers stay without #line.
#
# Where the target's compiles can carry it (GCC or Clang, Ninja or a
# Makefile generator, a POSIX host), the check of a header in its source's
# language is part of the source's own compile: vorlixstep --compile-check
# runs in front of every compile of the target (RULE_LAUNCH_COMPILE) and
# writes the copy; a plain module's compile takes the copy first, which
# costs nothing but the copy and leaves the object as it is; the other
# shapes compile as they are and then check the copy on its own
# (step/compile_check.h). Elsewhere, and for the headers of C sources
# checked as C++, the checks are the sources of an OBJECT library,
# <target>_vorlix_check_objects, whose links run in <target>_vorlix_check.
# A check runs again only when its copy's text changed or a header it
# includes did, so a build with nothing changed runs none.
include_guard(GLOBAL)

# The languages (C, CXX) that CHECK_AS names for the headers of C sources;
# empty when neither CHECK nor CHECK_AS is given.
function(_vorlix_check_options target check check_as out_var)
  if(NOT check AND NOT check_as)
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  if(NOT check_as)
    set(check_as C)
  endif()
  get_property(enabled GLOBAL PROPERTY ENABLED_LANGUAGES)
  foreach(language IN LISTS check_as)
    if(NOT language MATCHES "^(C|CXX)$")
      message(FATAL_ERROR "vorlix_generate_headers(${target}): CHECK_AS takes C and CXX, "
                          "not ${language}")
    endif()
    if(NOT language IN_LIST enabled)
      message(FATAL_ERROR "vorlix_generate_headers(${target}): CHECK_AS ${language} needs the "
                          "language ${language} enabled in project() or enable_language()")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES check_as)
  set(${out_var} "${check_as}" PARENT_SCOPE)
endfunction()

# The languages a header is checked in: its source's, or for a C source those
# CHECK_AS names; the source's own language in <language_var>.
function(_vorlix_check_languages target source check_as out_var language_var)
  get_source_file_property(language "${source}" LANGUAGE)
  if(NOT language)
    cmake_path(GET source EXTENSION LAST_ONLY extension)
    string(SUBSTRING "${extension}" 1 -1 extension)
    if(extension IN_LIST CMAKE_C_SOURCE_FILE_EXTENSIONS)
      set(language C)
    elseif(extension IN_LIST CMAKE_CXX_SOURCE_FILE_EXTENSIONS)
      set(language CXX)
    endif()
  endif()
  get_property(enabled GLOBAL PROPERTY ENABLED_LANGUAGES)
  if(NOT language MATCHES "^(C|CXX)$" OR NOT language IN_LIST enabled)
    message(FATAL_ERROR "vorlix_generate_headers(${target}): CHECK: ${source} is neither a C "
                        "nor a C++ source of an enabled language, so its header cannot be "
                        "checked")
  endif()
  if(language STREQUAL "C")
    set(${out_var} "${check_as}" PARENT_SCOPE)
  else()
    set(${out_var} CXX PARENT_SCOPE)
  endif()
  set(${language_var} ${language} PARENT_SCOPE)
endfunction()

# The options a compile of a header alone adds, for <language>, in
# <out_var>. Line tables (DWARF 4, which GNU ld reads for its messages) let
# the linker name the source line of a second definition. A function body in
# a header is named where it starts, also where the compiler only sees the
# end of input (a brace on an exported head's line). A static function of a
# header is used by its includers, not by the check. -fno-lto: the object
# holds the code the linker reads, not the compiler's intermediate form,
# whatever the target's options say; -pipe: no temporary assembler file.
function(_vorlix_check_compile_options language out_var)
  set(options -pipe -g1 -gdwarf-4 -Wno-unused-function -fno-lto)
  if(language STREQUAL "C" OR CMAKE_${language}_COMPILER_ID MATCHES "Clang")
    list(APPEND options -Wmissing-prototypes)
  else()
    list(APPEND options -Wmissing-declarations)
  endif()
  set(${out_var} "${options}" PARENT_SCOPE)
endfunction()

# A word as a POSIX shell reads it, in a build tool's rule: in single
# quotes where it needs them, "$" doubled for Ninja and make.
function(_vorlix_rule_word word out_var)
  if(word MATCHES "[^A-Za-z0-9_./=+:@%-]")
    string(REPLACE "'" "'\\''" word "${word}")
    set(word "'${word}'")
  endif()
  string(REPLACE "$" "$$" word "${word}")
  set(${out_var} "${word}" PARENT_SCOPE)
endfunction()

# Whether the headers of <target>'s sources of <language> are checked in the
# sources' own compiles (vorlixstep --compile-check in front of them, see
# compile_check.h), in <out_var>: with GCC or Clang, a build tool that runs
# a launcher in front of each compile (Ninja, the Makefile generators, one
# configuration), a POSIX host, a step program whose path is known now, and
# no unity build (whose compiles are not the sources'). Elsewhere the
# checks are sources of their own (_vorlix_check_targets).
function(_vorlix_check_in_compile target language step out_var)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  get_target_property(unity ${target} UNITY_BUILD)
  set(in_compile OFF)
  if(NOT CMAKE_HOST_WIN32 AND NOT multi_config AND CMAKE_GENERATOR MATCHES "Ninja|Makefiles"
     AND CMAKE_${language}_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$" AND NOT unity)
    _vorlix_check_launcher_command(${step} launcher)
    if(launcher)
      set(in_compile ON)
    endif()
  endif()
  set(${out_var} ${in_compile} PARENT_SCOPE)
endfunction()

# The step program as the start of a compile rule (shell words), in
# <out_var>: the installed one, or the one built here by its path, after
# the emulator that runs it; "" where its path is not known while
# configuring.
function(_vorlix_check_launcher_command step out_var)
  get_target_property(imported ${step} IMPORTED)
  set(words "")
  if(imported)
    get_target_property(path ${step} LOCATION)
  else()
    get_target_property(dir ${step} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
      get_target_property(dir ${step} BINARY_DIR)
    endif()
    get_target_property(name ${step} OUTPUT_NAME)
    if(NOT name)
      set(name ${step})
    endif()
    set(path "${dir}/${name}${CMAKE_EXECUTABLE_SUFFIX}")
    if(path MATCHES "\\$<")
      set(${out_var} "" PARENT_SCOPE)
      return()
    endif()
    if(CMAKE_CROSSCOMPILING)
      set(words ${CMAKE_CROSSCOMPILING_EMULATOR})
    endif()
  endif()
  list(APPEND words "${path}")
  set(command "")
  foreach(word IN LISTS words)
    _vorlix_rule_word("${word}" word)
    string(APPEND command "${word} ")
  endforeach()
  set(${out_var} "${command}" PARENT_SCOPE)
endfunction()

# The OBJECT library that compiles <target>'s checks made in the current
# directory and the target that links them, in <objects_var> and
# <links_var>; the target's build depends on both. The first directory's
# are <target>_vorlix_check_objects and <target>_vorlix_check; a call from
# another directory gets a pair of its own (a custom command's output is
# built only for targets of its own directory).
function(_vorlix_check_targets target objects_var links_var)
  get_property(units DIRECTORY PROPERTY VORLIX_CHECK_UNITS_${target})
  if(NOT units)
    set(objects ${target}_vorlix_check_objects)
    set(links ${target}_vorlix_check)
    if(TARGET ${objects})
      get_property(count TARGET ${links} PROPERTY VORLIX_UNITS)
      math(EXPR count "${count} + 1")
      set_property(TARGET ${links} PROPERTY VORLIX_UNITS ${count})
      set(objects ${objects}_${count})
      set(links ${links}_${count})
    endif()
    add_library(${objects} OBJECT EXCLUDE_FROM_ALL)
    target_include_directories(${objects} PRIVATE
                               "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    target_compile_definitions(${objects} PRIVATE
                               "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    target_compile_options(${objects} PRIVATE "$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>")
    target_compile_features(${objects} PRIVATE "$<TARGET_PROPERTY:${target},COMPILE_FEATURES>")
    # One file per header, each compiled on its own; editors get the
    # program's own files only.
    set_target_properties(${objects} PROPERTIES UNITY_BUILD OFF DISABLE_PRECOMPILE_HEADERS ON
                                                EXPORT_COMPILE_COMMANDS OFF)
    # The links are a library of no objects that the target links, so that
    # the target is built after them; CMake's codegen target, which with the
    # Makefile generators builds the whole of each target a target depends
    # on by add_dependencies(), then compiles no check. Set as the property,
    # which neither a link signature nor the target's export sees.
    add_library(${links} OBJECT EXCLUDE_FROM_ALL)
    get_property(enabled GLOBAL PROPERTY ENABLED_LANGUAGES)
    list(FILTER enabled INCLUDE REGEX "^(C|CXX)$")
    list(GET enabled 0 language)
    set_property(TARGET ${links} PROPERTY LINKER_LANGUAGE ${language})
    add_dependencies(${links} ${objects})
    set_property(TARGET ${target} APPEND PROPERTY LINK_LIBRARIES "$<BUILD_INTERFACE:${links}>")
    # The language standard and the targets whose headers the checks may
    # include are known once the directory is read.
    cmake_language(EVAL CODE
                   "cmake_language(DEFER CALL _vorlix_check_follow [[${target}]] [[${objects}]])")
    set(units ${objects} ${links})
    set_property(DIRECTORY PROPERTY VORLIX_CHECK_UNITS_${target} ${units})
    # Where the clean-up at the end of configure looks for check copies.
    set(check_dir "${CMAKE_CURRENT_BINARY_DIR}/vorlix_check/${target}")
    get_property(check_dirs TARGET ${target} PROPERTY VORLIX_CHECK_DIRS)
    if(NOT check_dir IN_LIST check_dirs)
      set_property(TARGET ${target} APPEND PROPERTY VORLIX_CHECK_DIRS "${check_dir}")
    endif()
  endif()
  list(GET units 0 objects)
  list(GET units 1 links)
  set(${objects_var} ${objects} PARENT_SCOPE)
  set(${links_var} ${links} PARENT_SCOPE)
endfunction()

function(_vorlix_check_follow target objects)
  foreach(property IN ITEMS C_STANDARD C_STANDARD_REQUIRED C_EXTENSIONS
                            CXX_STANDARD CXX_STANDARD_REQUIRED CXX_EXTENSIONS)
    get_target_property(value ${target} ${property})
    if(NOT value STREQUAL "value-NOTFOUND")
      set_property(TARGET ${objects} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  # Header steps and libraries of the target are built before its checks.
  get_target_property(dependencies ${target} MANUALLY_ADDED_DEPENDENCIES)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(dependency IN LISTS dependencies libraries)
    string(FIND "${dependency}" "${target}_vorlix_check" check_unit)
    if(TARGET "${dependency}" AND NOT check_unit EQUAL 0)
      get_target_property(imported "${dependency}" IMPORTED)
      if(NOT imported)
        add_dependencies(${objects} "${dependency}")
      endif()
    endif()
  endforeach()
endfunction()

# The linker that the compiler driver runs for a partial link with the
# project's flags, and the emulation it gives it ("ld;elf_x86_64"), worked
# out once per language; empty where the driver's command does not tell
# them. The checks run that linker themselves: the driver (and with GCC
# collect2) around it cost more than the link.
function(_vorlix_check_linker language flags out_var)
  get_property(known GLOBAL PROPERTY VORLIX_CHECK_LINKER_${language} SET)
  if(NOT known)
    set(linker "")
    set(compiler "${CMAKE_${language}_COMPILER}")
    # The driver shows its commands (-###) only for an input that exists.
    set(probe_dir "${CMAKE_BINARY_DIR}/CMakeFiles/vorlix_check")
    file(MAKE_DIRECTORY "${probe_dir}")
    file(TOUCH "${probe_dir}/vorlix-check-in.o")
    execute_process(
      COMMAND "${compiler}" ${flags} -r -nostdlib "-###" -o vorlix-check-out.o vorlix-check-in.o
      WORKING_DIRECTORY "${probe_dir}"
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    # The linker's line names the output and gives -m and -r (Clang quotes
    # every word, GCC some).
    string(REPLACE ";" "," output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    foreach(line IN LISTS lines)
      if(status EQUAL 0 AND line MATCHES "vorlix-check-out\\.o"
         AND line MATCHES " \"?-r\"?( |$)"
         AND line MATCHES "^ *\"?([^\" ]+)\"? .* \"?-m\"? +\"?([A-Za-z0-9_]+)\"?( |$)")
        set(program "${CMAKE_MATCH_1}")
        set(emulation "${CMAKE_MATCH_2}")
        if(program MATCHES "(^|/)collect2(\\.exe)?$")
          # GCC: collect2 runs the linker the driver names for "ld".
          execute_process(COMMAND "${compiler}" ${flags} -print-prog-name=ld
                          RESULT_VARIABLE ld_status OUTPUT_VARIABLE program
                          OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
          if(NOT ld_status EQUAL 0)
            set(program "")
          endif()
        endif()
        if(program MATCHES "(^|/)[^/]*ld[^/]*$")
          set(linker "${program};${emulation}")
        endif()
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY VORLIX_CHECK_LINKER_${language} "${linker}")
  endif()
  get_property(linker GLOBAL PROPERTY VORLIX_CHECK_LINKER_${language})
  set(${out_var} "${linker}" PARENT_SCOPE)
endfunction()

# The command that links an object with itself into a relocatable object
# (no start files, libraries or main): the linker found above, run
# directly, or where it is unknown or the target's options may choose
# another machine or linker, the compiler driver with the flags that choose
# the target machine and the target's options.
function(_vorlix_check_link_prefix target language out_var)
  separate_arguments(flags NATIVE_COMMAND
                     "${CMAKE_${language}_COMPILER_ARG1} ${CMAKE_${language}_FLAGS}")
  if(CMAKE_${language}_COMPILER_TARGET AND CMAKE_${language}_COMPILE_OPTIONS_TARGET)
    list(APPEND flags "${CMAKE_${language}_COMPILE_OPTIONS_TARGET}${CMAKE_${language}_COMPILER_TARGET}")
  endif()
  if(CMAKE_SYSROOT AND CMAKE_${language}_SYSROOT_FLAG)
    list(APPEND flags "${CMAKE_${language}_SYSROOT_FLAG}${CMAKE_SYSROOT}")
  endif()
  set(options "$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>")
  _vorlix_check_linker(${language} "${flags}" linker)
  if(linker)
    # Inside a condition below, the words must not close it.
    string(REPLACE ">" "$<ANGLE-R>" flags "${flags}")
  endif()
  set(driver "${CMAKE_${language}_COMPILER}" ${flags}
             "$<FILTER:${options},EXCLUDE,^SHELL:>" -r -nostdlib)
  if(linker)
    list(GET linker 0 program)
    list(GET linker 1 emulation)
    set(machine "$<BOOL:$<FILTER:${options},INCLUDE,^(-m(16|32|x32|64)|--?target|-fuse-ld|-B|SHELL:)>>")
    # Each command is one argument until the condition is decided.
    string(REPLACE ";" "$<SEMICOLON>" driver "${driver}")
    set(linker_command "$<${machine}:${driver}>"
                       "$<$<NOT:${machine}>:${program}$<SEMICOLON>-m$<SEMICOLON>${emulation}$<SEMICOLON>-r>")
  else()
    set(linker_command ${driver})
  endif()
  set(${out_var} ${linker_command} PARENT_SCOPE)
endfunction()

# Checks the header <header> (guard symbol <guard>) of <source> for
# <target> in each of <languages>: in the language of <source>
# (<source_language>), where the target's compiles can carry it, in the
# source's own compile, whose line of the check settings is appended to
# <lines_var>; else, and in the other language, as sources of their own: a
# copy, a header step's with #line directives on the absolute source path
# and the real header's guard, in a directory of its own (a line the
# leading comment copy takes or drops fails it), compiled and linked. The
# settings of the call's steps (VorlixStep.cmake) follow.
function(_vorlix_check_header target source header guard languages source_language step_program
         lines_var)
  cmake_parse_arguments(PARSE_ARGV 8 step "QUIET" "" "")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/vorlix_check/${target}/${header}")
  set(separate ${languages})
  if(source_language IN_LIST languages)
    get_property(known TARGET ${target} PROPERTY VORLIX_CHECK_IN_COMPILE_${source_language} SET)
    if(NOT known)
      _vorlix_check_in_compile(${target} ${source_language} ${step_program} in_compile)
      set_property(TARGET ${target} PROPERTY VORLIX_CHECK_IN_COMPILE_${source_language}
                   ${in_compile})
      set_property(GLOBAL PROPERTY VORLIX_CHECK_LAUNCHER ${step_program})
    endif()
    get_property(in_compile TARGET ${target} PROPERTY VORLIX_CHECK_IN_COMPILE_${source_language})
    if(in_compile)
      set(${lines_var}
          "${${lines_var}}module\t${source}\t${header}\t${guard}\t${source_language}\n"
          PARENT_SCOPE)
      list(REMOVE_ITEM separate ${source_language})
      # The checks of its other language, apart from the copy of the compile.
      set(dir "${dir}/separate")
    endif()
  endif()
  if(NOT separate)
    return()
  endif()
  _vorlix_check_targets(${target} objects links)
  file(MAKE_DIRECTORY "${dir}")
  cmake_path(GET source FILENAME file_name)
  _vorlix_add_step(copy_stamp DIR "${dir}" HEADER ${header} ARGUMENT "${source}"
                   LINE_DIRECTIVES GUARD ${guard} CHECK_COPY EXTRA_DEPENDS "${source}"
                   COMMENT "vorlix -L ${file_name} (check copy)" ${ARGN})
  target_sources(${objects} PRIVATE "${copy_stamp}")
  set(link_comment "check ${header}")
  if(step_QUIET)
    set(link_comment "")
  endif()

  foreach(language IN LISTS separate)
    if(language STREQUAL "C")
      set(extension c)
    else()
      set(extension cpp)
    endif()
    set(check_source "${dir}/check.${extension}")
    file(CONFIGURE OUTPUT "${check_source}" CONTENT "#include \"${header}\"\n")
    target_sources(${objects} PRIVATE "${check_source}")
    set(compiler_id "${CMAKE_${language}_COMPILER_ID}")
    if(NOT compiler_id MATCHES "^(GNU|Clang|AppleClang)$")
      # MSVC and others: the header compiles on its own; no link (untested).
      set_source_files_properties("${check_source}" PROPERTIES LANGUAGE ${language})
      continue()
    endif()
    _vorlix_check_compile_options(${language} options)
    set_source_files_properties("${check_source}" PROPERTIES
                                LANGUAGE ${language} COMPILE_OPTIONS "${options}")
    # Ninja and the Makefile generators with one configuration place an
    # object where its source lies below the binary directory; elsewhere the
    # object is picked from $<TARGET_OBJECTS>, which costs the generate step
    # time in the square of the number of headers (37 s for 1000).
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    file(RELATIVE_PATH below "${CMAKE_CURRENT_BINARY_DIR}" "${check_source}")
    if(CMAKE_GENERATOR MATCHES "Ninja|Makefiles" AND NOT multi_config)
      string(CONCAT object "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${objects}.dir/"
                    "${below}${CMAKE_${language}_OUTPUT_EXTENSION}")
    else()
      string(REGEX REPLACE "([][.^$*+?(){}|\\])" "\\\\\\1" header_pattern "${header}")
      set(object "$<FILTER:$<TARGET_OBJECTS:${objects}>,INCLUDE,/${header_pattern}/check\\.${extension}\\.o(bj)?$>")
    endif()
    # Not named .o: the links are no objects of the library that lists them.
    set(linked "${dir}/linked-${language}.r")
    if(link_comment)
      set(link_comment "check ${header} as ${language}")
    endif()
    _vorlix_check_link_prefix(${target} ${language} link_command)
    add_custom_command(
      OUTPUT "${linked}"
      COMMAND ${link_command} -o "${linked}" "${object}" "${object}"
      DEPENDS "${object}"
      COMMENT "${link_comment}"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    target_sources(${links} PRIVATE "${linked}")
  endforeach()
endfunction()

# The checks of <target> in its sources' own compiles, once the whole
# project is configured (the target's options, its later calls): the
# settings vorlixstep --compile-check reads (compile_check.h), generated
# with the target's options, and the launcher in front of every compile of
# the target, before the one the target, its directory or the project had.
function(_vorlix_check_settings target list_dir)
  get_property(modules TARGET ${target} PROPERTY VORLIX_CHECK_MODULES)
  if(NOT modules)
    return()
  endif()
  get_property(launcher GLOBAL PROPERTY VORLIX_CHECK_LAUNCHER)
  get_property(check_dirs TARGET ${target} PROPERTY VORLIX_CHECK_DIRS)
  list(GET check_dirs 0 check_dir)
  file(MAKE_DIRECTORY "${check_dir}")
  set(content "vorlix check settings 1\ndir\t${check_dir}\n")
  foreach(language IN ITEMS C CXX)
    get_property(in_compile TARGET ${target} PROPERTY VORLIX_CHECK_IN_COMPILE_${language})
    if(in_compile)
      _vorlix_check_compile_options(${language} options)
      list(JOIN options "\t" options)
      _vorlix_check_link_prefix(${target} ${language} link)
      string(APPEND content "compiler\t${language}\t${CMAKE_${language}_COMPILER_ID}\n"
                            "options\t${language}\t${options}\n"
                            "link\t${language}\t${link}\n")
    endif()
  endforeach()
  # Where its compiles find generated headers and their check copies: the
  # target's own and those of the targets whose sources it lists.
  get_property(owners TARGET ${target} PROPERTY VORLIX_USED_OWNERS)
  foreach(owner IN ITEMS ${target} ${owners})
    get_property(owner_headers TARGET ${owner} PROPERTY VORLIX_PLANNED_HEADER_DIR)
    get_property(owner_checks TARGET ${owner} PROPERTY VORLIX_CHECK_DIRS)
    if(owner_checks)
      list(GET owner_checks 0 owner_checks)
      string(APPEND content "headers\t${owner_headers}\t${owner_checks}\n")
    endif()
  endforeach()
  string(APPEND content "${modules}")
  set(settings "${list_dir}/${target}.check")
  file(GENERATE OUTPUT "${settings}" CONTENT "${content}" TARGET ${target})
  # Before any launcher of the target's, its directory's or the project's:
  # the check runs the rest as the compile.
  get_target_property(before ${target} RULE_LAUNCH_COMPILE)
  if(NOT before)
    get_target_property(target_dir ${target} SOURCE_DIR)
    get_property(before DIRECTORY "${target_dir}" PROPERTY RULE_LAUNCH_COMPILE)
  endif()
  if(NOT before)
    get_property(before GLOBAL PROPERTY RULE_LAUNCH_COMPILE)
  endif()
  _vorlix_check_launcher_command(${launcher} command)
  _vorlix_rule_word("${settings}" settings_word)
  string(CONCAT command "${command}--compile-check --settings ${settings_word} "
                "--source <SOURCE> --object <OBJECT> --language <LANGUAGE> -- ${before}")
  set_property(TARGET ${target} PROPERTY RULE_LAUNCH_COMPILE "${command}")
endfunction()
