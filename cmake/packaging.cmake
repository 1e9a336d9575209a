# `cpack` (or the package workflow presets): on Linux a .deb per component, kovra
# (library, tool, docs) and kovra-dev (headers, CMake package, pkg-config file), and
# one .tar.gz of everything; on Windows one .zip of everything.
set(KOVRA_MAINTAINER "kovra developers <maintainers@kovra.invalid>" CACHE STRING
  "Maintainer of the Debian packages, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME kovra)
set(CPACK_PACKAGE_VENDOR "the kovra developers")
set(CPACK_PACKAGE_CONTACT "${KOVRA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Library of equipment drawing files and the rules that pick them")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_LICENSE MIT)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME kovra)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# CPack puts CPACK_PACKAGE_DESCRIPTION_SUMMARY first, as the synopsis of both.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "kovra keeps the library of equipment drawing files of a plant
cost-estimation application: which drawings exist, as a tree of categories
and drawing files, and which drawing belongs to a piece of equipment, chosen
by first-hit rules over its parameter values. Everything it stores lives in
one plain-text table file format.
.
This package holds the shared library libkovra.so, with a C++ and a C
interface, and the kovra tool, which explains picks and checks, tests and
formats defaults and library tree files.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME kovra-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "kovra keeps the library of equipment drawing files of a plant
cost-estimation application and picks the drawing for a piece of equipment
by rules over its parameter values.
.
This package holds what a host is built with: the C++ and C headers, the
libkovra.so link, the CMake package for find_package(kovra) and kovra.pc for
pkg-config.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# shlibs and the ldconfig trigger, as a library package has them (CPack also writes
# its ldconfig calls into postinst and postrm).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(kovra_debian_dir ${PROJECT_BINARY_DIR}/debian)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)

# Every Debian package carries its copyright file and its changelog in its own doc
# folder. EXCLUDE_FROM_ALL keeps them out of a plain install and of the .tar.gz, which
# carry LICENSE and CHANGELOG.md; the .deb files install by component.
if(NOT WIN32)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in kovra_debian_top LIMIT_COUNT 1)
  if(NOT kovra_debian_top MATCHES "^kovra \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/debian/changelog.in does not begin with version ${PROJECT_VERSION}")
  endif()
  configure_file(cmake/debian/copyright.in ${kovra_debian_dir}/copyright @ONLY)
  configure_file(cmake/debian/changelog.in ${kovra_debian_dir}/changelog @ONLY)
  find_program(KOVRA_GZIP gzip REQUIRED)
  # -n keeps the name and time out, so the same sources give the same bytes.
  execute_process(COMMAND ${KOVRA_GZIP} -9nf -k ${kovra_debian_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${kovra_debian_dir}/copyright ${kovra_debian_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kovra COMPONENT Runtime EXCLUDE_FROM_ALL)
  install(FILES ${kovra_debian_dir}/copyright ${kovra_debian_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kovra-dev COMPONENT Development EXCLUDE_FROM_ALL)
endif()

include(CPack)
