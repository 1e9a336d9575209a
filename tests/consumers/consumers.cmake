# Installs a built kovra into a scratch prefix and builds the example host against it
# as a host developer would, then runs each host on the example files:
#
# - package: find_package(kovra CONFIG REQUIRED) on the installed prefix;
# - pkg-config: the compiler called with `pkg-config --cflags --libs kovra` (not for
#   Windows builds), run with the library's folder on LD_LIBRARY_PATH;
# - subdirectory: add_subdirectory of the source tree, where GoogleTest must not be
#   looked for and no test program or tool may be built.
#
# The hosts are compiled as C++14 with warnings as errors: the kovra target has to
# raise the standard itself, and its headers must be clean under a host's warnings.
#
# -DKOVRA_BUILD_DIR= -DKOVRA_SOURCE_DIR= -DWORK_DIR= -DCONFIG= -DGENERATOR= -DCXX_COMPILER=
# -DTOOLCHAIN= (may be empty) -DEMULATOR=a|b|c (may be empty)

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/run_command.cmake)

set(host_source ${KOVRA_SOURCE_DIR}/examples/host)
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${KOVRA_BUILD_DIR} --config ${CONFIG} --prefix ${prefix})

set(host_flags "-Wall -Wextra -Wpedantic -Werror")
set(configure_args -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_STANDARD=14 -DCMAKE_CXX_EXTENSIONS=OFF
  "-DCMAKE_CXX_FLAGS=${host_flags}")
if(TOOLCHAIN)
  list(APPEND configure_args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
else()
  list(APPEND configure_args -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()

# run_host(way program [command prefix...]); run_host.cmake takes the prefix joined with "|".
function(run_host way program)
  message(STATUS "${way}: running ${program}")
  string(REPLACE ";" "|" emulator "${ARGN}")
  run(${CMAKE_COMMAND} -DHOST=${program} -DEMULATOR=${emulator} -DDATA_DIR=${host_source}
    -DWORK_DIR=${WORK_DIR}/run-${way} -P ${host_source}/run_host.cmake)
endfunction()

function(host_program build_dir result)
  set(program ${build_dir}/kovra_host)
  if(TOOLCHAIN)
    string(APPEND program .exe)
  endif()
  set(${result} ${program} PARENT_SCOPE)
endfunction()

# find_package on the installed prefix. The package's own directory is named, as a
# cross build (whose toolchain confines searches to the target's root) would name it.
set(build ${WORK_DIR}/host-package)
run(${CMAKE_COMMAND} -S ${host_source} -B ${build} ${configure_args}
  -DKOVRA_HOST_FIND=package -DCMAKE_PREFIX_PATH=${prefix} -Dkovra_DIR=${prefix}/lib/cmake/kovra)
run(${CMAKE_COMMAND} --build ${build})
host_program(${build} program)
string(REPLACE "|" ";" emulator "${EMULATOR}")
run_host(package ${program} ${emulator})

# pkg-config, as a build without CMake would use it.
if(NOT TOOLCHAIN)
  find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  execute_process(COMMAND ${PKG_CONFIG} --cflags --libs kovra
    OUTPUT_VARIABLE pc_flags RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "pkg-config does not find kovra in ${prefix}/lib/pkgconfig")
  endif()
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  separate_arguments(warning_flags UNIX_COMMAND "${host_flags}")
  set(build ${WORK_DIR}/host-pkg-config)
  file(MAKE_DIRECTORY ${build})
  run(${CXX_COMPILER} -std=c++17 ${warning_flags} ${host_source}/main.cpp ${pc_flags} -o ${build}/kovra_host)
  run_host(pkg-config ${build}/kovra_host env LD_LIBRARY_PATH=${prefix}/lib)
endif()

# add_subdirectory of the source tree: the library alone is configured and built.
set(build ${WORK_DIR}/host-subdirectory)
run(${CMAKE_COMMAND} -S ${host_source} -B ${build} ${configure_args}
  -DKOVRA_HOST_FIND=subdirectory -DKOVRA_SOURCE_DIR=${KOVRA_SOURCE_DIR}
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
run(${CMAKE_COMMAND} --build ${build})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target help OUTPUT_VARIABLE targets)
string(REGEX MATCHALL "kovra_[a-z_]*(tests|cli|bench|fuzz)[a-z_]*" programs "${targets}")
if(programs)
  message(FATAL_ERROR "add_subdirectory(kovra) builds programs a host did not ask for: ${programs}")
endif()
host_program(${build} program)
run_host(subdirectory ${program} ${emulator})
