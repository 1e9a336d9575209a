#ifndef KOVRA_VERSION_H
#define KOVRA_VERSION_H

// The kovra version these headers belong to; a test holds it equal to the project
// version in CMakeLists.txt.
#define KOVRA_VERSION_MAJOR 0
#define KOVRA_VERSION_MINOR 3
#define KOVRA_VERSION_PATCH 0
#define KOVRA_VERSION_STRING "0.3.0"

#endif
