# Stages the Python package with the library and the tool inside, checks the Linux
# binaries against the manylinux tag, and builds the wheel offline.
#
# -DPYTHON= -DPACKAGE_DIR=bindings/python -DLICENSE= -DLIBRARY= -DTOOL=
# -DPLATFORM=manylinux_2_28_x86_64|win_amd64 -DSTRIP=strip program -DSTAGE= -DDIST=

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/run_command.cmake)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${PACKAGE_DIR}/pyproject.toml ${PACKAGE_DIR}/README.md ${LICENSE} DESTINATION ${STAGE})
file(COPY ${PACKAGE_DIR}/kovra DESTINATION ${STAGE} PATTERN __pycache__ EXCLUDE)
file(COPY ${LIBRARY} DESTINATION ${STAGE}/kovra)
file(COPY ${TOOL} DESTINATION ${STAGE}/kovra)
get_filename_component(library_name ${LIBRARY} NAME)
get_filename_component(tool_name ${TOOL} NAME)
set(library ${STAGE}/kovra/${library_name})
set(tool ${STAGE}/kovra/${tool_name})
# What a host needs of them, as the .deb and .zip carry them.
run(${STRIP} --strip-unneeded ${library})
run(${STRIP} ${tool})

# A pure package (no extension modules) with a platform tag: py3-none-<platform>.
file(WRITE ${STAGE}/setup.cfg "[bdist_wheel]\npython_tag = py3\nplat_name = ${PLATFORM}\n")

if(PLATFORM MATCHES "^manylinux")
  run(${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_manylinux.py --tag ${PLATFORM} ${library} ${tool})
  message(STATUS "${output}")
endif()

file(REMOVE_RECURSE ${DIST})
run(${PYTHON} -m build --no-isolation --wheel --outdir ${DIST} ${STAGE})
file(GLOB wheel ${DIST}/*.whl)
if(NOT wheel MATCHES "/kovra-[^/]*-py3-none-${PLATFORM}\\.whl$")
  message(FATAL_ERROR "the wheel is ${wheel}, not kovra-*-py3-none-${PLATFORM}.whl")
endif()
execute_process(COMMAND ${PYTHON} -m zipfile -l ${wheel} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
foreach(file kovra/${library_name} kovra/${tool_name} kovra-[^/]*dist-info/LICENSE)
  if(NOT listing MATCHES "(^|\n)${file} ")
    message(FATAL_ERROR "${wheel} lacks ${file}:\n${listing}")
  endif()
endforeach()
message(STATUS "Built ${wheel}")
