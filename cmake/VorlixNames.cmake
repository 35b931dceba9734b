# The names a header step gives a source: its header's name and guard
# symbol, or the reason the step refuses it. The step program answers this
# itself (vorlixstep --names, for all the sources of a call in one run);
# _vorlix_name_rule is the copy of its rule for builds where no vorlixstep
# runs while configuring (vorlix built in the same project, a cross build
# whose programs run under an emulator). tests/names/names.table holds the
# cases both must give.
include_guard(GLOBAL)

# The refusal of a path for line directives because a directory of it holds
# a ".": a check's copy, whose guard is given, can take such a path.
function(_vorlix_dotted_directory_reason out_var)
  string(CONCAT reason "a directory of the absolute path holds \".\", which vorlix would take "
                "the guard symbol from")
  set(${out_var} "${reason}" PARENT_SCOPE)
endfunction()

# <argument> less any drive ("c:", once: a REGEX REPLACE anchored at the
# start would match again after it) and directory, as vorlix reads them.
function(_vorlix_without_directory argument out_var)
  if(argument MATCHES "^[A-Za-z]:")
    string(SUBSTRING "${argument}" 2 -1 argument)
  endif()
  string(REGEX REPLACE "^.*[/\\]" "" argument "${argument}")
  set(${out_var} "${argument}" PARENT_SCOPE)
endfunction()

# The header name and guard symbol vorlix derives from a source argument:
# the name less any drive and directory, from its first "." on made ".h";
# the guard from the first path component holding a ".", up to that
# component's last ".", upper-cased, every byte but a letter made "_"
# (empty where no component holds a ".").
function(_vorlix_derived_names argument header_var guard_var)
  _vorlix_without_directory("${argument}" header)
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

# Why vorlix, given the file name <name>, would write no header of its own
# for it, or a build could not pass it on; "" when nothing does.
function(_vorlix_file_name_refusal name out_var)
  set(refusal "")
  _vorlix_without_directory("${name}" derived)
  if(name MATCHES "[\t\n\r]")
    set(refusal "the file name holds a tab or a line end")
  elseif(name MATCHES "^-")
    string(CONCAT refusal "the file name begins with \"-\", which vorlix takes for an option or "
                      "standard input")
  elseif(name MATCHES "=")
    set(refusal "the file name holds \"=\", which makes vorlix read standard input")
  elseif(name MATCHES "\"")
    set(refusal "the file name holds '\"', which a #line directive cannot quote")
  elseif(NOT derived MATCHES "\\.")
    set(refusal "the file name holds no \".\", so vorlix gives it no header of its own")
  elseif(derived MATCHES "^\\.")
    set(refusal "the file name begins with \".\", so its header would be named \".h\"")
  else()
    # The same whatever letter case the file system ignores.
    _vorlix_derived_names("${name}" header guard)
    string(TOLOWER "${header}" header)
    string(TOLOWER "${name}" lower_name)
    if(header STREQUAL lower_name)
      set(refusal "the file name is the name of its own header")
    endif()
  endif()
  set(${out_var} "${refusal}" PARENT_SCOPE)
endfunction()

# The names of the header step for the source at the absolute path <path>:
# from its file name, or with line directives from the path itself. Sets
# <header_var> and <guard_var>, or <refusal_var> to the reason the step
# refuses the source (then the other two are empty).
function(_vorlix_name_rule path line_directives header_var guard_var refusal_var)
  cmake_path(GET path FILENAME name)
  _vorlix_file_name_refusal("${name}" refusal)
  set(argument "${name}")
  if(line_directives AND NOT refusal)
    set(argument "${path}")
    string(LENGTH "${path}" path_length)
    string(LENGTH "${name}" name_length)
    math(EXPR length "${path_length} - ${name_length}")
    string(SUBSTRING "${path}" 0 ${length} directories)
    _vorlix_derived_names("${path}" path_header path_guard)
    _vorlix_derived_names("${name}" name_header name_guard)
    if(NOT path_header STREQUAL name_header)
      string(CONCAT refusal "the file name begins with a drive letter and \":\", which vorlix reads "
                        "differently in an absolute path")
    elseif(directories MATCHES "[=\"\t\n\r]")
      set(refusal "a directory of the absolute path holds \"=\", '\"', a tab or a line end")
    elseif(directories MATCHES "\\.")
      _vorlix_dotted_directory_reason(refusal)
    endif()
  endif()
  set(header "")
  set(guard "")
  if(NOT refusal)
    _vorlix_derived_names("${argument}" header guard)
  endif()
  set(${header_var} "${header}" PARENT_SCOPE)
  set(${guard_var} "${guard}" PARENT_SCOPE)
  set(${refusal_var} "${refusal}" PARENT_SCOPE)
endfunction()

# The step's answers for <sources> (absolute paths) in one run of
# `<step command> --names [--line-directives]`: <prefix>_HEADER_<i>,
# <prefix>_GUARD_<i> and <prefix>_REFUSAL_<i> for the i-th source.
function(_vorlix_step_names prefix line_directives sources)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "STEP")
  set(options --names)
  if(line_directives)
    list(APPEND options --line-directives)
  endif()
  execute_process(COMMAND ${arg_STEP} ${options} -- ${sources}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vorlix_generate_headers: ${arg_STEP} --names failed (${status}): ${err}")
  endif()
  list(LENGTH sources count)
  # Line by line, without lists: a name may hold ";" or brackets.
  set(i 0)
  while(i LESS count)
    string(FIND "${out}" "\n" end)
    if(end LESS 0)
      message(FATAL_ERROR "vorlix_generate_headers: ${arg_STEP} --names gave no answer for "
                          "every source: ${err}")
    endif()
    string(SUBSTRING "${out}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${out}" ${end} -1 out)
    set(header "")
    set(guard "")
    set(refusal "")
    if(line MATCHES "^ok\t([^\t]*)\t(.*)$")
      set(header "${CMAKE_MATCH_1}")
      set(guard "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^refused\t(.*)$")
      set(refusal "${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "vorlix_generate_headers: ${arg_STEP} --names: cannot read "
                          "\"${line}\"")
    endif()
    set(${prefix}_HEADER_${i} "${header}" PARENT_SCOPE)
    set(${prefix}_GUARD_${i} "${guard}" PARENT_SCOPE)
    set(${prefix}_REFUSAL_${i} "${refusal}" PARENT_SCOPE)
    math(EXPR i "${i} + 1")
  endwhile()
endfunction()

# The names of a call's <sources> (absolute paths): <prefix>_HEADER_<i>,
# <prefix>_GUARD_<i>, <prefix>_REFUSAL_<i> as the header step gives them,
# and with CHECK <prefix>_CHECK_REFUSAL_<i>, what refuses the source for the
# check's copy (line directives on the path, its guard given). With STEP
# <command>, the step program answers (one run, two with CHECK and no line
# directives); without, the copy of its rule.
function(_vorlix_source_names prefix sources)
  cmake_parse_arguments(PARSE_ARGV 2 arg "LINE_DIRECTIVES;CHECK" "" "STEP")
  _vorlix_dotted_directory_reason(dotted)
  set(modes ${arg_LINE_DIRECTIVES})
  if(arg_CHECK AND NOT arg_LINE_DIRECTIVES)
    list(APPEND modes ON)
  endif()
  if(NOT modes)
    set(modes OFF)
  endif()
  foreach(mode IN LISTS modes)
    if(arg_STEP)
      _vorlix_step_names(names_${mode} ${mode} "${sources}" STEP ${arg_STEP})
    else()
      set(i 0)
      foreach(source IN LISTS sources)
        _vorlix_name_rule("${source}" ${mode} names_${mode}_HEADER_${i} names_${mode}_GUARD_${i}
                          names_${mode}_REFUSAL_${i})
        math(EXPR i "${i} + 1")
      endforeach()
    endif()
  endforeach()
  list(GET modes 0 mode)
  list(LENGTH sources count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    set(${prefix}_HEADER_${i} "${names_${mode}_HEADER_${i}}" PARENT_SCOPE)
    set(${prefix}_GUARD_${i} "${names_${mode}_GUARD_${i}}" PARENT_SCOPE)
    set(${prefix}_REFUSAL_${i} "${names_${mode}_REFUSAL_${i}}" PARENT_SCOPE)
    if(arg_CHECK)
      set(refusal "${names_ON_REFUSAL_${i}}")
      if(refusal STREQUAL dotted)
        set(refusal "")
      endif()
      set(${prefix}_CHECK_REFUSAL_${i} "${refusal}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
