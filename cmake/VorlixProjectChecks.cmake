# What vorlix_generate_headers does once the whole project is configured
# (one deferred call of _vorlix_finish): the umbrella headers' steps; the
# checks of guard symbols that sources of one target share and of targets
# that would see two generated headers of one name; and the clean-up, by
# the step program, of header directories that still hold files of sources
# no longer listed. Every lookup goes through one property per name.
include_guard(GLOBAL)

# The sources in a message: all of up to four, else the first three and how
# many more ("a.c and b.c", "a.c, b.c, c.c and 197 more").
function(_vorlix_name_sources sources out_var)
  list(LENGTH sources count)
  if(count GREATER 4)
    list(SUBLIST sources 0 3 named)
    math(EXPR more "${count} - 3")
    list(JOIN named ", " text)
    string(APPEND text " and ${more} more")
  else()
    list(POP_BACK sources last)
    list(JOIN sources ", " text)
    string(APPEND text " and ${last}")
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# One warning per guard symbol that two or more sources of target share,
# in the order in which the second of them was listed.
function(_vorlix_warn_shared_guards target)
  get_property(guards TARGET ${target} PROPERTY VORLIX_GUARDS)
  set(distinct ${guards})
  list(REMOVE_DUPLICATES distinct)
  if(distinct STREQUAL guards)
    return()
  endif()
  get_property(sources TARGET ${target} PROPERTY VORLIX_GUARD_SOURCES)
  set(shared_guards "")
  foreach(guard source IN ZIP_LISTS guards sources)
    if(DEFINED sources_${guard} AND NOT guard IN_LIST shared_guards)
      list(APPEND shared_guards ${guard})
    endif()
    string(REPLACE ";" "\\;" source "${source}")
    list(APPEND sources_${guard} "${source}")
  endforeach()
  foreach(guard IN LISTS shared_guards)
    _vorlix_name_sources("${sources_${guard}}" named)
    message(WARNING "vorlix_generate_headers(${target}): ${named} share the guard symbol "
                    "${guard}: a file that includes two of these headers sees only the "
                    "first. Rename them so that the names differ in a letter.")
  endforeach()
endfunction()

# Writes <text> to <file> unless the file holds it already, so that what
# depends on the file is not made again.
function(_vorlix_write_if_changed file text)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${text}")
endfunction()

# Has the step program (<step_command>) remove from <target>'s header and
# check directories what its steps made for sources the target no longer
# lists (a source renamed or dropped), so that an includer of such a header
# fails in an incremental build as it would in a clean one. The step removes
# only what it recorded and what is still as it made it; every other file
# stays. The names to keep go through a file of one name a line.
function(_vorlix_clean_target target step_command list_dir)
  get_property(header_dir TARGET ${target} PROPERTY VORLIX_PLANNED_HEADER_DIR)
  get_property(own TARGET ${target} PROPERTY VORLIX_OWN_HEADERS)
  get_property(checked TARGET ${target} PROPERTY VORLIX_CHECKED_HEADERS)
  get_property(check_dirs TARGET ${target} PROPERTY VORLIX_CHECK_DIRS)
  foreach(kind IN ITEMS headers checks)
    if(kind STREQUAL "headers")
      set(dirs "${header_dir}")
      set(keep "${own}")
    else()
      set(dirs "${check_dirs}")
      set(keep "${checked}")
    endif()
    set(existing "")
    foreach(dir IN LISTS dirs)
      if(IS_DIRECTORY "${dir}")
        list(APPEND existing "${dir}")
      endif()
    endforeach()
    if(NOT existing)
      continue()
    endif()
    list(JOIN keep "\n" text)
    set(keep_file "${list_dir}/${target}.${kind}.keep")
    _vorlix_write_if_changed("${keep_file}" "${text}\n")
    execute_process(COMMAND ${step_command} --clean --keep-file "${keep_file}" -- ${existing}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(WARNING "vorlix_generate_headers(${target}): the clean-up of ${existing} "
                      "failed (${status}): ${out}${err}")
    elseif(err)
      # A file the step made and something changed since: left, named once.
      message(WARNING "vorlix_generate_headers(${target}): ${err}")
    endif()
  endforeach()
endfunction()

# Stops configuring when target would find two generated headers of one
# name on its include path: its own and those of the targets that own
# sources it lists.
function(_vorlix_check_visible_headers target)
  get_property(owners TARGET ${target} PROPERTY VORLIX_USED_OWNERS)
  if(NOT owners)
    return()
  endif()
  foreach(owner ${target} ${owners})
    get_property(header_dir TARGET ${owner} PROPERTY VORLIX_HEADER_DIR)
    get_property(headers TARGET ${owner} PROPERTY VORLIX_OWN_HEADERS)
    foreach(header IN LISTS headers)
      get_property(source TARGET ${owner} PROPERTY VORLIX_SOURCE_OF_${header})
      set(seen_var "seen_${header}")
      if(DEFINED ${seen_var})
        message(FATAL_ERROR "vorlix_generate_headers(${target}): ${target} would see two "
                            "generated headers named ${header}: ${${seen_var}} and "
                            "${header_dir}/${header} (from ${source}); it would include only "
                            "the first. Rename one of the sources.")
      endif()
      set(${seen_var} "${header_dir}/${header} (from ${source})")
    endforeach()
  endforeach()
endfunction()

# The step program as it runs while configuring: see _vorlix_configure_step.
# Vorlix built in this project has none on its first configure, when the
# build directory holds nothing a step made: the clean-up is left out then.
function(_vorlix_finish)
  set(list_dir "${CMAKE_BINARY_DIR}/CMakeFiles/vorlix")
  file(MAKE_DIRECTORY "${list_dir}")
  get_property(step GLOBAL PROPERTY VORLIX_CLEAN_STEP)
  get_property(emulator GLOBAL PROPERTY VORLIX_CLEAN_EMULATOR)
  _vorlix_configure_step(${step} "${list_dir}/vorlixstep-path" step_command EMULATOR ${emulator})
  _vorlix_remove_old_lists()
  get_property(targets GLOBAL PROPERTY VORLIX_TARGETS)
  foreach(target IN LISTS targets)
    _vorlix_add_umbrella(${target} "${list_dir}")
    _vorlix_check_settings(${target} "${list_dir}")
    _vorlix_warn_shared_guards(${target})
    _vorlix_check_visible_headers(${target})
    if(step_command)
      _vorlix_clean_target(${target} "${step_command}" "${list_dir}")
    endif()
  endforeach()
endfunction()
