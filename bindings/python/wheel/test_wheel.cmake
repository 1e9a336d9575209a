# Installs the wheel into a fresh virtual environment without an index, as a user
# offline would, and runs the whole Python suite against it from a folder outside the
# source tree that holds only the files the tests read (the tests, the docs, the
# examples, the C header and the tables of cases shared with other tests): the
# package, its library and its tool come from the wheel alone. Then pytest checks the
# example's cases through the wheel's plugin, and `python -m kovra` and the `kovra`
# command run the wheel's tool.
#
# -DPYTHON=Debian's python3 (with pytest) -DWHEEL_DIR=<build>/bindings/python/wheel/dist
# -DSOURCE_DIR= -DWORK_DIR=

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/run_command.cmake)

file(GLOB wheels ${WHEEL_DIR}/kovra-*.whl)
list(LENGTH wheels count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one wheel in ${WHEEL_DIR}, found: ${wheels}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
set(venv ${WORK_DIR}/venv)
# Debian's pytest comes from the system's packages; kovra only from the wheel.
run(${PYTHON} -m venv --system-site-packages ${venv})
set(python ${venv}/bin/python)
run(${python} -m pip install --no-index --no-deps --no-cache-dir ${wheels})

set(tree ${WORK_DIR}/tree)
file(COPY ${SOURCE_DIR}/bindings/python/tests ${SOURCE_DIR}/bindings/python/README.md
  DESTINATION ${tree}/bindings/python PATTERN __pycache__ EXCLUDE)
file(COPY ${SOURCE_DIR}/docs ${SOURCE_DIR}/examples DESTINATION ${tree})
file(COPY ${SOURCE_DIR}/include/kovra DESTINATION ${tree}/include)
# The tables of cases the Python tests share with the tool's and the platform's tests.
file(COPY ${SOURCE_DIR}/tests/support/path-names.txt DESTINATION ${tree}/tests/support)
file(COPY ${SOURCE_DIR}/tests/tool/data/explain_samples.txt DESTINATION ${tree}/tests/tool/data)

set(clean_env ${CMAKE_COMMAND} -E env --unset=KOVRA_LIBRARY --unset=KOVRA_TOOL --unset=PYTHONPATH
  PYTHONDONTWRITEBYTECODE=1)
run(${clean_env} ${python} -c
  "import kovra, kovra._native as n; print(kovra.__file__); print(n.library()._name)")
string(REGEX MATCHALL "[^\n]+" loaded "${output}")
foreach(path IN LISTS loaded)
  if(NOT path MATCHES "^${venv}/")
    message(FATAL_ERROR "kovra came from ${path}, not from the wheel installed in ${venv}")
  endif()
endforeach()

execute_process(COMMAND ${clean_env} ${python} -m pytest -q -p no:cacheprovider
    ${tree}/bindings/python/tests
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the Python suite failed against the installed wheel (${failed})")
endif()

# A drawing library's repository checked with plain pytest: the plugin the wheel
# registers collects the example's cases.
execute_process(COMMAND ${clean_env} ${python} -m pytest -q -p no:cacheprovider --kovra-coverage
    ${tree}/examples/defaults.cases
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE failed OUTPUT_VARIABLE output)
if(failed OR NOT output MATCHES "rules reached")
  message(FATAL_ERROR "pytest on examples/defaults.cases gave (${failed}):\n${output}")
endif()

file(STRINGS ${SOURCE_DIR}/CMakeLists.txt project_line REGEX "^project\\(kovra VERSION")
string(REGEX MATCH "VERSION ([0-9.]+)" _ "${project_line}")
foreach(command "${python};-m;kovra" "${venv}/bin/kovra")
  run(${clean_env} ${command} --version)
  if(NOT output STREQUAL "kovra ${CMAKE_MATCH_1}\n")
    message(FATAL_ERROR "${command} --version gave '${output}', not 'kovra ${CMAKE_MATCH_1}'")
  endif()
endforeach()
run(${clean_env} ${python} -m kovra check ${SOURCE_DIR}/examples/defaults.tbl)
message(STATUS "${wheels}: the Python suite, python -m kovra and kovra pass from the installed wheel")
