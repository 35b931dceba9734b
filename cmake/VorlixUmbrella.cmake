# UMBRELLA <name>.h: one header in the target's header directory that
# includes every generated header of the sources listed for the target, in
# the byte order of their names (vorlixstep --umbrella writes it, with a
# guard from its name, and replaces it only when its text changes). Its step
# is made once the whole project is configured, when every call for the
# target has listed its sources.
include_guard(GLOBAL)

# Notes the umbrella <name> of <target>, with the settings of the call's
# steps (VorlixStep.cmake) and the programs built here that they run.
function(_vorlix_plan_umbrella target name built_programs)
  get_property(planned TARGET ${target} PROPERTY VORLIX_UMBRELLA)
  if(planned AND NOT planned STREQUAL name)
    message(FATAL_ERROR "vorlix_generate_headers(${target}): UMBRELLA ${name}: the target "
                        "already has the umbrella header ${planned}")
  endif()
  if(NOT name MATCHES "^[^/\\\\]+\\.h$" OR name MATCHES "^-")
    message(FATAL_ERROR "vorlix_generate_headers(${target}): UMBRELLA ${name}: the name must "
                        "end in \".h\", hold no \"/\" or \"\\\\\" and not begin with \"-\"")
  endif()
  set_property(TARGET ${target} PROPERTY VORLIX_UMBRELLA "${name}")
  set_property(TARGET ${target} PROPERTY VORLIX_UMBRELLA_PROGRAMS "${built_programs}")
  set_property(TARGET ${target} PROPERTY VORLIX_UMBRELLA_STEP "${ARGN}")
endfunction()

# The umbrella's step for <target>, if it has one, made in the current
# directory; <list_dir> holds the list of its headers, rewritten only when
# it changes, which the step depends on (the Makefile generators would not
# see a changed command line).
function(_vorlix_add_umbrella target list_dir)
  get_property(name TARGET ${target} PROPERTY VORLIX_UMBRELLA)
  if(NOT name)
    return()
  endif()
  get_property(headers TARGET ${target} PROPERTY VORLIX_LISTED_HEADERS)
  if(name IN_LIST headers)
    get_property(source TARGET ${target} PROPERTY VORLIX_SOURCE_OF_${name})
    message(FATAL_ERROR "vorlix_generate_headers(${target}): UMBRELLA ${name}: ${source} gives "
                        "a header of that name")
  endif()
  list(SORT headers)
  list(JOIN headers "\n" text)
  set(list_file "${list_dir}/${target}.umbrella")
  _vorlix_write_if_changed("${list_file}" "${text}\n")
  get_property(header_dir TARGET ${target} PROPERTY VORLIX_PLANNED_HEADER_DIR)
  get_property(programs TARGET ${target} PROPERTY VORLIX_UMBRELLA_PROGRAMS)
  get_property(step TARGET ${target} PROPERTY VORLIX_UMBRELLA_STEP)
  _vorlix_header_unit(${target} "${header_dir}" "${programs}" unit)
  _vorlix_add_step(stamp DIR "${header_dir}" HEADER ${name} UMBRELLA HEADERS ${headers}
                   EXTRA_DEPENDS "${list_file}" COMMENT "vorlix umbrella ${name}" ${step})
  target_sources(${unit} PRIVATE "${stamp}")
  set_property(TARGET ${target} APPEND PROPERTY VORLIX_OWN_HEADERS "${name}")
  get_property(file_set TARGET ${target} PROPERTY VORLIX_FILE_SET_WANTED)
  if(file_set)
    _vorlix_add_file_set(${target} "${header_dir}" "${header_dir}/${name}")
  endif()
endfunction()
