#ifndef KOVRA_PLATFORM_PATH_ENCODING_H
#define KOVRA_PLATFORM_PATH_ENCODING_H

// How the bytes of a path a caller hands the library name a file. The classes take
// paths in the ANSI code page, as the Windows C runtime does; the C interface takes
// UTF-8, so that any file name reaches the wide Windows calls. Only Windows tells the
// two apart: elsewhere a path is its bytes either way.

namespace kovra::platform {

// While one lives, the paths the calling thread hands the library are UTF-8.
class Utf8Paths {
public:
    Utf8Paths() noexcept;
    ~Utf8Paths();
    Utf8Paths(const Utf8Paths&) = delete;
    Utf8Paths& operator=(const Utf8Paths&) = delete;
};

// Whether a Utf8Paths lives on the calling thread.
bool PathsAreUtf8() noexcept;

}  // namespace kovra::platform

#endif
