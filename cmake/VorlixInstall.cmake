# What `cmake --install` puts in place (honouring CMAKE_INSTALL_PREFIX and
# DESTDIR) and the packages CPack makes from it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VORLIX_INSTALL_CMAKEDIR "lib/cmake/vorlix" CACHE STRING
    "Where the CMake package of vorlix is installed, relative to the prefix")

set(programs vorlix vorlixsync vorlixadopt)
set(man_pages ${PROJECT_SOURCE_DIR}/man/vorlix.1 ${PROJECT_SOURCE_DIR}/man/vorlixsync.1
              ${PROJECT_SOURCE_DIR}/man/vorlixadopt.1)
if(TARGET vorlixstep)
  list(APPEND programs vorlixstep)
  list(APPEND man_pages ${PROJECT_SOURCE_DIR}/man/vorlixstep.1)
  # Wherever vorlixstep is: the lines for Meson and the Bazel rule run it,
  # with no shell around it.
  install(FILES ${PROJECT_SOURCE_DIR}/meson/vorlix.meson DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlix/meson)
  install(FILES ${PROJECT_SOURCE_DIR}/bazel/vorlix.bzl DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlix/bazel)
endif()
install(TARGETS ${programs} EXPORT vorlixTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/vorlix.mk DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlix)

install(EXPORT vorlixTargets NAMESPACE vorlix:: DESTINATION ${VORLIX_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vorlixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vorlixConfig.cmake
  INSTALL_DESTINATION ${VORLIX_INSTALL_CMAKEDIR})
# The programs run on the build machine, so a cross build of another
# architecture may use them: no pointer-size check.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vorlixConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES
  ${PROJECT_BINARY_DIR}/vorlixConfig.cmake
  ${PROJECT_BINARY_DIR}/vorlixConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/VorlixCheckHeaders.cmake
  ${PROJECT_SOURCE_DIR}/cmake/VorlixGenerateHeaders.cmake
  ${PROJECT_SOURCE_DIR}/cmake/VorlixNames.cmake
  ${PROJECT_SOURCE_DIR}/cmake/VorlixProjectChecks.cmake
  ${PROJECT_SOURCE_DIR}/cmake/VorlixStep.cmake
  ${PROJECT_SOURCE_DIR}/cmake/VorlixUmbrella.cmake
  DESTINATION ${VORLIX_INSTALL_CMAKEDIR})

set(CPACK_PACKAGE_NAME vorlix)
set(CPACK_PACKAGE_VENDOR "vorlix")
set(CPACK_PACKAGE_CONTACT "vorlix maintainers <maintainers@users.noreply.c-seed-46425edc.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Writes C and C++ headers from the EXPORT lines of their sources")
# Lines of at most 80 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION [[
vorlix writes the header of a C or C++ module from the module itself;
vorlixsync replaces a header only when its text changed, so a build that
regenerates headers recompiles nothing that includes an unchanged one;
vorlixadopt marks an existing module so that its generated header declares
what its hand-written header declared.]])
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # The programs of the Windows cross build, as a .zip to unpack anywhere.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The copyright file, the changelog, compressed man pages and the lintian
  # overrides of the static programs.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/VorlixDebPackage.cmake)
  set(CPACK_VORLIX_DEB_SOURCE_DIR ${PROJECT_SOURCE_DIR}/packaging/deb)
  set(CPACK_VORLIX_READELF "${CMAKE_READELF}")
  # The Release programs are fully static; other builds need the C library,
  # which dpkg-shlibdeps (with file) names when it is there.
  find_program(VORLIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(VORLIX_FILE_PROGRAM file)
  mark_as_advanced(VORLIX_DPKG_SHLIBDEPS VORLIX_FILE_PROGRAM)
  if(VORLIX_DPKG_SHLIBDEPS AND VORLIX_FILE_PROGRAM)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  elseif(VORLIX_SANITIZE OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
  endif()
endif()
include(CPack)
