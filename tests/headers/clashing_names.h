#ifndef KOVRA_TESTS_HEADERS_CLASHING_NAMES_H
#define KOVRA_TESTS_HEADERS_CLASHING_NAMES_H

// Declares names kovra's constants have, as <shobjidl.h> declares SORT_ASCENDING, for
// the systems without the Windows SDK.
typedef enum tagSORTDIRECTION { SORT_DESCENDING = -1, SORT_ASCENDING = 1 } SORTDIRECTION;

#endif
