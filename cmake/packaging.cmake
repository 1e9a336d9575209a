# `cpack` (or the package workflow presets): on Linux a .deb per component, kovra
# (library, tool, docs) and kovra-dev (headers, CMake package, pkg-config file), and
# one .tar.gz of everything; on Windows one .zip of everything.
set(CPACK_PACKAGE_NAME kovra)
set(CPACK_PACKAGE_VENDOR "kovra developers")
set(CPACK_PACKAGE_CONTACT "kovra developers <kovra@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Library of equipment drawing files and the rules that pick them")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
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
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME kovra)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME kovra-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# shlibs and an ldconfig trigger, as a library package has them.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

include(CPack)
