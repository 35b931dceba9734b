# One header generation step, run by the build through `cmake -P` where
# vorlixstep does not run it: on a Windows host, and for a generator that runs
# under the cross build's emulator. It behaves as vorlixstep does:
#   cmake -DVORLIX=<vorlix> -DVORLIXSYNC_DIR=<dir> -DSOURCE=<absolute source>
#         -DSOURCE_ARGUMENT=<argument for vorlix> [-DLINK=<name>] [-DLINE_DIRECTIVES=ON]
#         -DSTAMP=<stamp file> -DHEADER=<header> [-DDEPFILE=<absolute path>]
#         [-DEMULATOR=<word|word...>] -P VorlixRunGenerator.cmake
# in the header directory. LINK names a link to SOURCE made here, so that vorlix
# reads the source under its bare file name and takes the guard symbol from it.
# The stamp is touched only after the header is up to date; the header itself
# keeps its time when vorlixsync finds its text unchanged. Quiet, or the line
# "<header> updated." when an existing header changed; when the step fails,
# everything vorlix and vorlixsync wrote and the reason.
cmake_minimum_required(VERSION 3.20)

foreach(setting VORLIX VORLIXSYNC_DIR SOURCE SOURCE_ARGUMENT STAMP HEADER)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "VorlixRunGenerator.cmake: ${setting} is not set")
  endif()
endforeach()

if(NOT LINK STREQUAL "")
  # A copy where the file system refuses links; it is made again every run.
  file(CREATE_LINK "${SOURCE}" "${LINK}" SYMBOLIC COPY_ON_ERROR)
endif()

# vorlix starts vorlixsync through the shell: the matching one comes first.
if(CMAKE_HOST_WIN32)
  file(TO_NATIVE_PATH "${VORLIXSYNC_DIR}" sync_dir)
  set(ENV{PATH} "${sync_dir};$ENV{PATH}")
else()
  set(ENV{PATH} "${VORLIXSYNC_DIR}:$ENV{PATH}")
endif()

# vorlix starts vorlixsync through $SHELL, whose start-up files may change
# PATH: a POSIX host gets the plain /bin/sh; a Windows host none, so that
# COMSPEC decides. EMULATOR (words joined by "|") runs a generator built for
# Windows under Wine, which reads WINEPATH instead of PATH; the update step
# then goes through the system's ComSpec too.
set(emulator "")
if(NOT "${EMULATOR}" STREQUAL "")
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  string(REPLACE "/" "\\" wine_sync_dir "Z:${VORLIXSYNC_DIR}")
  set(ENV{WINEPATH} "${wine_sync_dir}")
  unset(ENV{SHELL})
elseif(CMAKE_HOST_WIN32)
  unset(ENV{SHELL})
else()
  set(ENV{SHELL} /bin/sh)
endif()

set(options -C)
if(LINE_DIRECTIVES)
  list(APPEND options -L)
endif()
set(text_before "")
if(EXISTS "${HEADER}" AND NOT IS_DIRECTORY "${HEADER}")
  file(SHA256 "${HEADER}" text_before)
endif()
execute_process(COMMAND ${emulator} "${VORLIX}" "${SOURCE_ARGUMENT}" ${options}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
# vorlix does not pass vorlixsync's outcome on: the files tell it.
set(problem "")
if(NOT status EQUAL 0)
  set(problem "vorlix exited with status ${status}")
elseif(EXISTS "${HEADER}__")
  set(problem "vorlixsync did not take ${HEADER}__, so ${HEADER} is not up to date")
elseif(NOT EXISTS "${HEADER}" OR IS_DIRECTORY "${HEADER}")
  set(problem "${HEADER} was not written")
endif()
if(problem)
  message(FATAL_ERROR "${output}vorlix ${SOURCE_ARGUMENT}: ${problem}")
endif()

# A path as a make rule writes it.
function(vorlix_make_path path result)
  string(REPLACE "$" "$$" path "${path}")
  string(REPLACE " " "\\ " path "${path}")
  string(REPLACE "#" "\\#" path "${path}")
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

if(NOT "${DEPFILE}" STREQUAL "")
  # "stamp: header", both in the depfile's directory (the header directory,
  # named as the build names it): make then takes a missing header as a
  # reason to run this step again.
  cmake_path(GET DEPFILE PARENT_PATH dir)
  vorlix_make_path("${dir}/${STAMP}" stamp_path)
  vorlix_make_path("${dir}/${HEADER}" header_path)
  file(WRITE "${DEPFILE}" "${stamp_path}: ${header_path}\n")
endif()
file(TOUCH "${STAMP}")
if(NOT text_before STREQUAL "")
  file(SHA256 "${HEADER}" text_after)
  if(NOT text_after STREQUAL text_before)
    message(NOTICE "${HEADER} updated.")
  endif()
endif()
