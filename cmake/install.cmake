# What `cmake --install` puts under the prefix, in two components: Runtime (the shared
# library, the tool, the docs and the examples) and Development (headers, import library or the
# unversioned libkovra.so link, the CMake package and the pkg-config file).
include(CMakePackageConfigHelpers)

set(kovra_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kovra)

install(TARGETS kovra EXPORT kovraTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(DIRECTORY include/kovra DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
if(KOVRA_MSVC_IMPORT_LIBRARY)
  install(FILES ${KOVRA_DEF_FILE} ${KOVRA_MSVC_IMPORT_LIBRARY}
    DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
endif()

install(EXPORT kovraTargets NAMESPACE kovra:: DESTINATION ${kovra_cmake_dir} COMPONENT Development)
configure_package_config_file(cmake/kovraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kovraConfig.cmake INSTALL_DESTINATION ${kovra_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kovraConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kovraConfig.cmake ${PROJECT_BINARY_DIR}/kovraConfigVersion.cmake
  DESTINATION ${kovra_cmake_dir} COMPONENT Development)

# The pkg-config file finds the prefix from its own place, so the installed tree may be
# moved (or unpacked from a package anywhere) as a whole. Installed into /usr (the
# .deb) it names /usr itself, whose include and library folders pkg-config knows as
# the system's and leaves out of --cflags and --libs.
file(RELATIVE_PATH kovra_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" kovra_pc_to_prefix "${kovra_pc_to_prefix}")
foreach(kovra_pc_kind relocatable system)
  if(kovra_pc_kind STREQUAL "system")
    set(kovra_pc_prefix /usr)
  else()
    set(kovra_pc_prefix "\${pcfiledir}/${kovra_pc_to_prefix}")
  endif()
  configure_file(cmake/kovra.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${kovra_pc_kind}/kovra.pc @ONLY)
endforeach()
install(CODE "
  set(kovra_pc_kind relocatable)
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(kovra_pc_kind system)
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\" TYPE FILE
    FILES \"${PROJECT_BINARY_DIR}/pkgconfig/\${kovra_pc_kind}/kovra.pc\")" COMPONENT Development)

if(TARGET kovra_cli)
  # The tool links the library's objects, so it needs no run path to the library.
  install(TARGETS kovra_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  # The report's simulator, where kovra report looks for it beside the bin folder, when
  # the wasm preset has built it (a build without emscripten ships the tool without).
  set(KOVRA_SIMULATOR "" CACHE FILEPATH "kovra-simulator.js to install into share/kovra, if it exists")
  if(KOVRA_SIMULATOR)
    install(FILES ${KOVRA_SIMULATOR} DESTINATION ${CMAKE_INSTALL_DATADIR}/kovra COMPONENT Runtime OPTIONAL)
  endif()
endif()

# The docs and examples keep their places beside the README, so that the links between
# them hold in the installed copy too.
install(FILES README.md CHANGELOG.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
install(DIRECTORY docs examples DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
