# Runs smoke.lua in a headless Neovim on a fresh copy of mistake.tbl.
# -DNVIM=the nvim program -DKOVRA=the kovra program -DWORK=a scratch folder
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${CMAKE_CURRENT_LIST_DIR}/mistake.tbl DESTINATION ${WORK})
set(ENV{KOVRA} ${KOVRA})
set(ENV{KOVRA_FILE} ${WORK}/mistake.tbl)
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{XDG_STATE_HOME} ${WORK}/state)
execute_process(COMMAND ${NVIM} --headless --clean -n -c "luafile ${CMAKE_CURRENT_LIST_DIR}/smoke.lua"
  RESULT_VARIABLE status TIMEOUT 60 INPUT_FILE /dev/null)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Neovim smoke test failed: ${status}")
endif()
