# What `cmake --install` puts under the prefix, in two components: Runtime (the shared
# library, the tool and the docs) and Development (headers, import library or the
# unversioned libkovra.so link, the CMake package and the pkg-config file).
include(CMakePackageConfigHelpers)

set(kovra_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kovra)

install(TARGETS kovra EXPORT kovraTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/kovra DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(FILES ${KOVRA_GENERATED_INCLUDE_DIR}/kovra/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kovra COMPONENT Development)

install(EXPORT kovraTargets NAMESPACE kovra:: DESTINATION ${kovra_cmake_dir} COMPONENT Development)
configure_package_config_file(cmake/kovraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kovraConfig.cmake INSTALL_DESTINATION ${kovra_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kovraConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kovraConfig.cmake ${PROJECT_BINARY_DIR}/kovraConfigVersion.cmake
  DESTINATION ${kovra_cmake_dir} COMPONENT Development)

# The pkg-config file finds the prefix from its own place, so the installed tree may
# be moved (or unpacked from a package anywhere) as a whole.
file(RELATIVE_PATH kovra_pc_to_prefix
  /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" kovra_pc_to_prefix "${kovra_pc_to_prefix}")
configure_file(cmake/kovra.pc.in ${PROJECT_BINARY_DIR}/kovra.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kovra.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

if(TARGET kovra_cli)
  # The tool links the library's objects, so it needs no run path to the library.
  install(TARGETS kovra_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  if(KOVRA_MAN_PAGE)
    install(FILES ${KOVRA_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
  endif()
  if(NOT WIN32)
    # Where bash-completion and Debian's zsh look for the completions of installed programs.
    install(FILES tools/kovra/completion/kovra.bash RENAME kovra
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT Runtime)
    install(FILES tools/kovra/completion/_kovra
      DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT Runtime)
  endif()
endif()

install(FILES README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
