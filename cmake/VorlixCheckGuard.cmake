# The check copy's guard lines where no sed is at hand (Windows hosts):
#   cmake -DLINES=<copy written by vorlix -L> -DCOPY=<copy to write>
#         -DGUARD=<symbol> -DSTAMP=<stamp file> -P VorlixCheckGuard.cmake
# vorlix took the guard symbol of LINES from a directory of the source's
# path; COPY gets GUARD, the symbol of the real header, in its first two lines,
# and keeps its time when its text stays the same.
cmake_minimum_required(VERSION 3.20)

foreach(setting LINES COPY GUARD STAMP)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "VorlixCheckGuard.cmake: ${setting} is not set")
  endif()
endforeach()

file(READ "${LINES}" text)
string(REGEX REPLACE "^#ifndef [A-Z_]+(\r?\n)#define [A-Z_]+" "#ifndef ${GUARD}\\1#define ${GUARD}"
       text "${text}")
set(old_text "")
if(EXISTS "${COPY}")
  file(READ "${COPY}" old_text)
endif()
if(NOT text STREQUAL old_text)
  file(WRITE "${COPY}" "${text}")
endif()
file(TOUCH "${STAMP}")
