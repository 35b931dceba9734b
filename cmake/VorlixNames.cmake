# The names a header step gives a source: its header's name and guard
# symbol, or the reason the step refuses it. The step program answers this
# itself (vorlixstep --names); this is the copy of its rule for builds where
# no vorlixstep runs while configuring (vorlix built in the same project, a
# cross build whose programs run under an emulator). tests/names/names.table
# holds the cases both must give.
include_guard(GLOBAL)

# The header name and guard symbol vorlix derives from a source argument:
# the name less any drive and directory, from its first "." on made ".h";
# the guard from the first path component holding a ".", up to that
# component's last ".", upper-cased, every byte but a letter made "_"
# (empty where no component holds a ".").
function(_vorlix_derived_names argument header_var guard_var)
  string(REGEX REPLACE "^[A-Za-z]:" "" header "${argument}")
  string(REGEX REPLACE "^.*[/\\]" "" header "${header}")
  string(FIND "${header}" "." dot)
  if(dot GREATER_EQUAL 0)
    string(SUBSTRING "${header}" 0 ${dot} header)
    string(APPEND header ".h")
  endif()
  # Only the letters of a component count: ";" and brackets, which a list
  # would take apart, become "_" before it is split.
  string(REGEX REPLACE "[][;]" "_" components "${argument}")
  string(REGEX REPLACE "[/\\]" ";" components "${components}")
  set(guard "")
  foreach(component IN LISTS components)
    string(FIND "${component}" "." last_dot REVERSE)
    if(last_dot GREATER_EQUAL 0)
      string(SUBSTRING "${component}" 0 ${last_dot} stem)
      string(TOUPPER "${stem}_H" guard)
      string(REGEX REPLACE "[^A-Z]" "_" guard "${guard}")
      break()
    endif()
  endforeach()
  set(${header_var} "${header}" PARENT_SCOPE)
  set(${guard_var} "${guard}" PARENT_SCOPE)
endfunction()

# The names of the header step for the source at the absolute path <path>:
# from its file name, or with line directives from the path itself. Sets
# <header_var> and <guard_var>, or <refusal_var> to the reason the step
# refuses the source (then the other two are empty).
function(_vorlix_name_rule path line_directives header_var guard_var refusal_var)
  cmake_path(GET path FILENAME file_name)
  set(refusal "")
  if(file_name MATCHES "^-")
    set(refusal "the file name begins with \"-\"")
  elseif(file_name MATCHES "[=\"]")
    set(refusal "the file name holds \"=\" or '\"'")
  elseif(NOT file_name MATCHES "^[^.].*\\.")
    set(refusal "the file name must hold a \".\" after its first character")
  elseif(line_directives AND path MATCHES "[=\"\n]")
    set(refusal "LINE_DIRECTIVES: the path holds \"=\", '\"' or a line end")
  endif()
  set(header "")
  set(guard "")
  if(NOT refusal)
    # The guard of a path comes from its first component holding a ".".
    cmake_path(GET path PARENT_PATH directory)
    if(line_directives AND directory MATCHES "\\.")
      set(refusal "LINE_DIRECTIVES: a directory of the path holds a \".\"")
    elseif(line_directives)
      _vorlix_derived_names("${path}" header guard)
    else()
      _vorlix_derived_names("${file_name}" header guard)
    endif()
  endif()
  if(NOT refusal AND header STREQUAL file_name)
    set(refusal "the file is named like its own header")
  endif()
  if(refusal)
    set(header "")
    set(guard "")
  endif()
  set(${header_var} "${header}" PARENT_SCOPE)
  set(${guard_var} "${guard}" PARENT_SCOPE)
  set(${refusal_var} "${refusal}" PARENT_SCOPE)
endfunction()
