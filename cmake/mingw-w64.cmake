# Cross-builds the Windows DLL and programs with mingw-w64 on Linux. Test programs run
# under wine: ctest prepends CMAKE_CROSSCOMPILING_EMULATOR to every test command.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kovra_mingw x86_64-w64-mingw32)
# The posix thread model: std::thread and friends, which GoogleTest expects.
set(CMAKE_C_COMPILER ${kovra_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kovra_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kovra_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kovra_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine in a prefix of its own beside the build, quiet, so that the tests neither touch
# the user's ~/.wine nor print wine's diagnostics into the test output.
set(KOVRA_WINE /usr/lib/wine/wine64 CACHE FILEPATH "wine loader that runs the test programs")
set(KOVRA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "wine prefix of the test runs")
set(CMAKE_CROSSCOMPILING_EMULATOR
  env WINEPREFIX=${KOVRA_WINEPREFIX} WINEDEBUG=-all ${KOVRA_WINE})
