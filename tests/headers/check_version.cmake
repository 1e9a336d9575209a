# kovra/version.h is checked in, so the sources build with only include/ and src/ on
# the include path; this holds it to the project version.
#   cmake -DHEADER=<kovra/version.h> -DVERSION=<major.minor.patch> -P check_version.cmake
file(READ ${HEADER} text)
string(REPLACE "." ";" numbers ${VERSION})
list(GET numbers 0 major)
list(GET numbers 1 minor)
list(GET numbers 2 patch)
foreach(line
    "#define KOVRA_VERSION_MAJOR ${major}\n"
    "#define KOVRA_VERSION_MINOR ${minor}\n"
    "#define KOVRA_VERSION_PATCH ${patch}\n"
    "#define KOVRA_VERSION_STRING \"${VERSION}\"\n")
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    string(STRIP "${line}" line)
    message(FATAL_ERROR "${HEADER} lacks '${line}' of version ${VERSION}")
  endif()
endforeach()
