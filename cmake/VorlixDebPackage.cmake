# Run by CPack on the staged files before it packs them. For the .deb it adds
# what Debian asks of a package and a prefix install has no use for: the
# copyright file, the changelog and the man pages compressed with gzip -9n,
# and a lintian override for each statically linked program.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(usr "${root}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(source "${CPACK_VORLIX_DEB_SOURCE_DIR}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")

find_program(gzip_program gzip)
if(NOT gzip_program)
  message(FATAL_ERROR "gzip is not installed: the .deb holds its man pages and changelog "
                      "compressed")
endif()

# What this script writes is readable by all, whatever the umask.
function(vorlix_make_readable)
  file(CHMOD ${ARGN} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                             WORLD_READ WORLD_EXECUTE)
endfunction()

# gzip -9n: the smallest file, and no name or time stamp in it, so that the
# same input gives the same package.
function(vorlix_gzip_to input output)
  execute_process(COMMAND "${gzip_program}" -9nc -- "${input}" OUTPUT_FILE "${output}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip cannot compress ${input}: ${status}")
  endif()
  vorlix_make_readable("${output}")
endfunction()

# The changelog's newest entry names the version being packed.
file(STRINGS "${source}/changelog" newest LIMIT_COUNT 1)
string(FIND "${newest}" "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "${source}/changelog begins with \"${newest}\": add an entry for "
                      "${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_VERSION} on top")
endif()
file(MAKE_DIRECTORY "${doc}")
file(COPY "${source}/copyright" DESTINATION "${doc}")
vorlix_make_readable("${usr}/share/doc" "${doc}" "${doc}/copyright")
vorlix_gzip_to("${source}/changelog" "${doc}/changelog.gz")

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${usr}/share/man/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    vorlix_gzip_to("${page}" "${page}.gz")
    file(REMOVE "${page}")
  endif()
endforeach()

# Every program without a dynamic segment, wherever it is installed.
set(readelf "${CPACK_VORLIX_READELF}")
set(overrides "")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
list(SORT files)
foreach(file IN LISTS files)
  file(READ "${root}/${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  if(NOT readelf)
    message(FATAL_ERROR "readelf was not found: cannot tell whether ${file} is static")
  endif()
  execute_process(COMMAND "${readelf}" --program-headers --wide "${root}/${file}"
                  OUTPUT_VARIABLE segments RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf cannot read the program headers of ${file}: ${status}")
  endif()
  if(NOT segments MATCHES "\n +DYNAMIC ")
    string(APPEND overrides "${CPACK_PACKAGE_NAME}: statically-linked-binary [${file}]\n")
  endif()
endforeach()
if(overrides)
  set(lintian "${usr}/share/lintian")
  file(WRITE "${lintian}/overrides/${CPACK_PACKAGE_NAME}"
    "# Linked static on purpose: a build runs vorlix once per header, and a\n"
    "# static program starts without the dynamic loader finding its libraries.\n"
    "${overrides}")
  vorlix_make_readable("${lintian}" "${lintian}/overrides"
                       "${lintian}/overrides/${CPACK_PACKAGE_NAME}")
endif()
