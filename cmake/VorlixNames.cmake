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

# The answers for the sources (absolute paths) in the variable
# <sources_var>, as `vorlixstep --names [--line-directives]` gives them, in
# <lines_var>: one element per source, "ok<TAB>HEADER<TAB>GUARD" or
# "refused<TAB>REASON". Where <step> is a step command, the step program
# answers (one run for all); where it is empty, the copy of its rule.
function(_vorlix_source_names lines_var sources_var step line_directives)
  set(sources "${${sources_var}}")
  list(LENGTH sources count)
  if(step)
    set(options --names)
    if(line_directives)
      list(APPEND options --line-directives)
    endif()
    execute_process(COMMAND ${step} ${options} -- ${sources}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "vorlix_generate_headers: ${step} --names failed (${status}): ${err}")
    endif()
    # One element a line: a ";" of a name stays in it.
    string(REPLACE ";" "\\;" out "${out}")
    string(REGEX REPLACE "\n$" "" out "${out}")
    string(REPLACE "\n" ";" lines "${out}")
    list(LENGTH lines answered)
    if(NOT answered EQUAL count)
      message(FATAL_ERROR "vorlix_generate_headers: ${step} --names gave ${answered} answers "
                          "for ${count} sources: ${err}")
    endif()
  else()
    set(lines "")
    foreach(source IN LISTS sources)
      _vorlix_name_rule("${source}" ${line_directives} header guard refusal)
      if(refusal)
        set(line "refused\t${refusal}")
      else()
        set(line "ok\t${header}\t${guard}")
      endif()
      string(REPLACE ";" "\\;" line "${line}")
      list(APPEND lines "${line}")
    endforeach()
  endif()
  set(${lines_var} "${lines}" PARENT_SCOPE)
endfunction()

# The header, guard and refusal in an answer <line> of _vorlix_source_names.
function(_vorlix_name_answer line header_var guard_var refusal_var)
  set(header "")
  set(guard "")
  set(refusal "")
  if(line MATCHES "^ok\t([^\t]*)\t(.*)$")
    set(header "${CMAKE_MATCH_1}")
    set(guard "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^refused\t(.*)$")
    set(refusal "${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "vorlix_generate_headers: cannot read the answer \"${line}\"")
  endif()
  set(${header_var} "${header}" PARENT_SCOPE)
  set(${guard_var} "${guard}" PARENT_SCOPE)
  set(${refusal_var} "${refusal}" PARENT_SCOPE)
endfunction()
