# Unpacks the packages of a package build into a scratch folder, as `dpkg -x`, tar or
# unzip would, and uses them from there: the unpacked tool prints the version and
# runs the demo on the sample files as the tool of the package build does, and the
# example host builds against the unpacked development files with find_package and
# runs.
#
# -DPACKAGE_BUILD_DIR=build/package -DKOVRA_SOURCE_DIR= -DWORK_DIR=
# -DTOOLCHAIN= (Windows: the mingw toolchain file) -DEMULATOR=a|b|c (may be empty)
# -DSIMULATOR=ON when the package build had the report's simulator to ship

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/run_command.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(root ${WORK_DIR}/root)
file(MAKE_DIRECTORY ${root})
string(REPLACE "|" ";" emulator "${EMULATOR}")

if(TOOLCHAIN)
  file(GLOB packages ${PACKAGE_BUILD_DIR}/packages/*.zip)
  list(LENGTH packages count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .zip in ${PACKAGE_BUILD_DIR}/packages, found: ${packages}")
  endif()
  run(${CMAKE_COMMAND} -E chdir ${root} ${CMAKE_COMMAND} -E tar xf ${packages})
  file(GLOB prefix ${root}/*)
  set(tool ${prefix}/bin/kovra.exe)
  set(built_tool ${PACKAGE_BUILD_DIR}/tools/kovra/kovra.exe)
  foreach(file bin/kovra.dll lib/libkovra.dll.a lib/kovra.lib lib/kovra.def include/kovra/kovra.h
      include/kovra/version.h share/doc/kovra/README.md share/doc/kovra/LICENSE share/doc/kovra/docs/kovra-tool.md
      share/doc/kovra/examples/defaults.tbl)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "the .zip lacks ${file}")
    endif()
  endforeach()
else()
  file(GLOB packages ${PACKAGE_BUILD_DIR}/packages/*.deb)
  list(LENGTH packages count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "expected kovra and kovra-dev .deb files in ${PACKAGE_BUILD_DIR}/packages, found: ${packages}")
  endif()
  foreach(package IN LISTS packages)
    run(dpkg-deb -x ${package} ${root})
  endforeach()
  set(prefix ${root}/usr)

  # Installed into /usr, kovra.pc names /usr itself, so pkg-config leaves the
  # system's include and library folders out.
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  execute_process(COMMAND pkg-config --cflags --libs kovra OUTPUT_VARIABLE pc_flags
    RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed OR NOT pc_flags STREQUAL "-lkovra")
    message(FATAL_ERROR "pkg-config --cflags --libs kovra gave '${pc_flags}' (${failed}) for the .deb, not '-lkovra'")
  endif()
  set(tool ${prefix}/bin/kovra)
  set(built_tool ${PACKAGE_BUILD_DIR}/tools/kovra/kovra)
  # The manual page and the shell completions come with the tool, and the page of each
  # check stands where SARIF's helpUri says: beside the unpacked tool.
  foreach(file share/man/man1/kovra.1.gz share/bash-completion/completions/kovra share/zsh/vendor-completions/_kovra)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "the kovra package lacks ${file}")
    endif()
  endforeach()
  execute_process(COMMAND ${tool} check --format=sarif ${KOVRA_SOURCE_DIR}/examples/library.tbl
    OUTPUT_VARIABLE sarif)
  string(REGEX MATCH "\"helpUri\": \"file://([^\"]+)\"" uri "${sarif}")
  string(FIND "${CMAKE_MATCH_1}" "${root}/" inside)
  if(NOT uri OR NOT inside EQUAL 0 OR NOT EXISTS ${CMAKE_MATCH_1})
    message(FATAL_ERROR "the helpUri '${CMAKE_MATCH_1}' names no file of the package")
  endif()

  # Built with the simulator (-DSIMULATOR=ON), the package ships it where the unpacked
  # tool's kovra report finds it.
  if(SIMULATOR)
    run(${tool} report ${KOVRA_SOURCE_DIR}/examples/defaults.tbl -o ${WORK_DIR}/report)
    if(NOT EXISTS ${WORK_DIR}/report/assets/kovra-simulator.js)
      message(FATAL_ERROR "the unpacked kovra report finds no share/kovra/kovra-simulator.js")
    endif()
  endif()

  # The .tar.gz holds the same files under one folder; its tool runs from there too.
  file(GLOB archive ${PACKAGE_BUILD_DIR}/packages/*.tar.gz)
  file(MAKE_DIRECTORY ${WORK_DIR}/archive)
  run(${CMAKE_COMMAND} -E chdir ${WORK_DIR}/archive ${CMAKE_COMMAND} -E tar xf ${archive})
  file(GLOB archive_tool ${WORK_DIR}/archive/*/bin/kovra)
  run(${archive_tool} --version)
  message(STATUS "${archive}: the unpacked kovra runs")
endif()

# The version kovra/version.h gives.
file(STRINGS ${KOVRA_SOURCE_DIR}/include/kovra/version.h version_line REGEX "KOVRA_VERSION_STRING")
string(REGEX MATCH "\"(.*)\"" quoted "${version_line}")
set(VERSION ${CMAKE_MATCH_1})
execute_process(COMMAND ${emulator} ${tool} --version OUTPUT_VARIABLE version RESULT_VARIABLE failed)
string(REPLACE "\r\n" "\n" version "${version}")
if(failed OR NOT version STREQUAL "kovra ${VERSION}\n")
  message(FATAL_ERROR "${tool} --version gave '${version}' (${failed}), not 'kovra ${VERSION}'")
endif()

# The demo, as the demo preset runs it.
set(examples ${KOVRA_SOURCE_DIR}/examples)
set(demo
  "pick|--explain|${examples}/defaults.tbl|HEAT_EXCHANGER|Type=\"Air cooled\", Area=150"
  "params|${examples}/defaults.tbl|HEAT_EXCHANGER"
  "tree|${examples}/library.tbl"
  "check|${examples}/defaults.tbl"
  "test|${examples}/defaults.tbl|${examples}/defaults.cases")
foreach(step IN LISTS demo)
  string(REPLACE "|" ";" arguments "${step}")
  execute_process(COMMAND ${emulator} ${tool} ${arguments} OUTPUT_VARIABLE got RESULT_VARIABLE failed)
  execute_process(COMMAND ${emulator} ${built_tool} ${arguments} OUTPUT_VARIABLE expected)
  if(failed OR got STREQUAL "" OR NOT got STREQUAL expected)
    message(FATAL_ERROR "the unpacked kovra ${step} ended with ${failed} and printed\n${got}\ninstead of\n${expected}")
  endif()
endforeach()

set(host_source ${KOVRA_SOURCE_DIR}/examples/host)
set(build ${WORK_DIR}/host)
set(configure_args -G Ninja -DCMAKE_BUILD_TYPE=Release -Dkovra_DIR=${prefix}/lib/cmake/kovra)
if(TOOLCHAIN)
  list(APPEND configure_args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
run(${CMAKE_COMMAND} -S ${host_source} -B ${build} ${configure_args})
run(${CMAKE_COMMAND} --build ${build})
file(GLOB host ${build}/kovra_host ${build}/kovra_host.exe)
run(${CMAKE_COMMAND} -DHOST=${host} -DEMULATOR=${EMULATOR} -DDATA_DIR=${host_source}
  -DWORK_DIR=${WORK_DIR}/run-host -P ${host_source}/run_host.cmake)
message(STATUS "${packages}: kovra --version, the demo and the example host work from the unpacked files")
