#ifndef KOVRA_EXPORT_H
#define KOVRA_EXPORT_H

// KOVRA_API marks what the shared library exports. Building the library defines
// KOVRA_BUILDING; code compiled together with the library's objects (the tests)
// defines KOVRA_STATIC; hosts define neither and import from the DLL.
#if defined(KOVRA_STATIC)
#  define KOVRA_API
#elif defined(_WIN32)
#  if defined(KOVRA_BUILDING)
#    define KOVRA_API __declspec(dllexport)
#  else
#    define KOVRA_API __declspec(dllimport)
#  endif
#else
#  define KOVRA_API __attribute__((visibility("default")))
#endif

#endif
