# What vorlix_generate_headers checks once the whole project is configured
# (one deferred call of _vorlix_finish): guard symbols that sources of one
# target share, header directories that still hold files of sources no
# longer listed, and targets that would see two generated headers of one
# name. Every lookup goes through one property per name.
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

# One warning per guard symbol that two or more sources of target share.
function(_vorlix_warn_shared_guards target)
  get_property(shared_guards TARGET ${target} PROPERTY VORLIX_SHARED_GUARDS)
  foreach(guard IN LISTS shared_guards)
    get_property(sources TARGET ${target} PROPERTY VORLIX_GUARD_${guard})
    _vorlix_name_sources("${sources}" named)
    message(WARNING "vorlix_generate_headers(${target}): ${named} share the guard symbol "
                    "${guard}: a file that includes two of these headers sees only the "
                    "first. Rename them so that the names differ in a letter.")
  endforeach()
endfunction()

# Removes from target's header directory the headers, temporary headers,
# stamps, depfiles and links that no source it lists owns any longer (a
# source renamed or dropped), so that an includer of such a header fails
# in an incremental build as it would in a clean one. Other files stay.
function(_vorlix_remove_stale_files target)
  get_property(header_dir TARGET ${target} PROPERTY VORLIX_HEADER_DIR)
  if(NOT header_dir OR NOT IS_DIRECTORY "${header_dir}")
    return()
  endif()
  file(GLOB names LIST_DIRECTORIES true RELATIVE "${header_dir}" "${header_dir}/*")
  foreach(name IN LISTS names)
    set(path "${header_dir}/${name}")
    if(name MATCHES "^(.+\\.h)(\\.stamp|\\.stamp\\.d)?$" AND NOT IS_DIRECTORY "${path}")
      # A header, its stamp or its depfile: kept with a listed source.
      get_property(keep TARGET ${target} PROPERTY VORLIX_KEEP_${CMAKE_MATCH_1})
    elseif(IS_SYMLINK "${path}")
      get_property(keep TARGET ${target} PROPERTY VORLIX_KEEP_${name})
    elseif(name MATCHES "\\.h__$|\\.vorlixstep-link$")
      set(keep OFF)  # left by a step that failed or was stopped
    else()
      set(keep ON)  # not a file the steps make
    endif()
    if(NOT keep)
      file(REMOVE "${path}")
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

function(_vorlix_finish)
  get_property(targets GLOBAL PROPERTY VORLIX_TARGETS)
  foreach(target IN LISTS targets)
    _vorlix_warn_shared_guards(${target})
    _vorlix_check_visible_headers(${target})
    _vorlix_remove_stale_files(${target})
  endforeach()
endfunction()
