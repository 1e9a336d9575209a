// Linked into the Python wheel's libkovra.so only, with -Wl,--wrap for each symbol below:
// the library and the static libstdc++ and libgcc inside it are compiled against this
// system's glibc, which gives some calls versions newer than 2.28. Each wrapper sends
// the call to the glibc 2.2.5 form that every glibc since has kept, or does the work
// itself, so that the library loads on any glibc from 2.28 on (manylinux_2_28).
// bindings/python/wheel/check_manylinux.py checks the result.

#include <dlfcn.h>
#include <link.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

// The struct stat layout of the __xstat family on x86_64.
constexpr int kStatVersion = 1;

// What FindObject looks for, and where it puts what it found.
struct FoundObject {
    std::uintptr_t pc;
    dl_find_object* result;
    bool found;
};

int FindObject(dl_phdr_info* info, std::size_t, void* data)
{
    auto* wanted = static_cast<FoundObject*>(data);
    std::uintptr_t start = UINTPTR_MAX;
    std::uintptr_t end = 0;
    void* ehFrame = nullptr;
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        if (header.p_type == PT_LOAD) {
            start = begin < start ? begin : start;
            end = begin + header.p_memsz > end ? begin + header.p_memsz : end;
            holds = holds || (wanted->pc >= begin && wanted->pc < begin + header.p_memsz);
        } else if (header.p_type == PT_GNU_EH_FRAME) {
            ehFrame = reinterpret_cast<void*>(begin);
        }
    }
    if (!holds) {
        return 0;
    }
    *wanted->result = dl_find_object{};
    wanted->result->dlfo_map_start = reinterpret_cast<void*>(start);
    wanted->result->dlfo_map_end = reinterpret_cast<void*>(end);
    wanted->result->dlfo_eh_frame = ehFrame;
    wanted->found = true;
    return 1;
}

}  // namespace

extern "C" {

// The stat family became functions of their own in glibc 2.33; before, the headers
// called these.
int kovra_old_fxstat(int version, int fd, struct stat* buf);
int kovra_old_lxstat(int version, const char* path, struct stat* buf);
int kovra_old_fxstatat(int version, int dirfd, const char* path, struct stat* buf, int flags);
__asm__(".symver kovra_old_fxstat, __fxstat@GLIBC_2.2.5");
__asm__(".symver kovra_old_lxstat, __lxstat@GLIBC_2.2.5");
__asm__(".symver kovra_old_fxstatat, __fxstatat@GLIBC_2.4");

int __wrap_fstat(int fd, struct stat* buf) { return kovra_old_fxstat(kStatVersion, fd, buf); }
int __wrap_lstat(const char* path, struct stat* buf) { return kovra_old_lxstat(kStatVersion, path, buf); }
int __wrap_fstatat(int dirfd, const char* path, struct stat* buf, int flags)
{
    return kovra_old_fxstatat(kStatVersion, dirfd, path, buf, flags);
}

// The pthread calls moved into libc in glibc 2.34, under a new version; the old one is
// kept (in libpthread before 2.34, which every Python interpreter loads).
#define KOVRA_OLD_PTHREAD(name, ret, params, args)                     \
    ret kovra_old_##name params;                                       \
    __asm__(".symver kovra_old_" #name ", " #name "@GLIBC_2.2.5");     \
    ret __wrap_##name params { return kovra_old_##name args; }

KOVRA_OLD_PTHREAD(pthread_once, int, (pthread_once_t * once, void (*init)()), (once, init))
KOVRA_OLD_PTHREAD(pthread_key_create, int, (pthread_key_t * key, void (*destroy)(void*)), (key, destroy))
KOVRA_OLD_PTHREAD(__pthread_key_create, int, (pthread_key_t * key, void (*destroy)(void*)), (key, destroy))
KOVRA_OLD_PTHREAD(pthread_key_delete, int, (pthread_key_t key), (key))
KOVRA_OLD_PTHREAD(pthread_getspecific, void*, (pthread_key_t key), (key))
KOVRA_OLD_PTHREAD(pthread_setspecific, int, (pthread_key_t key, const void* value), (key, value))
KOVRA_OLD_PTHREAD(pthread_rwlock_rdlock, int, (pthread_rwlock_t * lock), (lock))
KOVRA_OLD_PTHREAD(pthread_rwlock_wrlock, int, (pthread_rwlock_t * lock), (lock))
KOVRA_OLD_PTHREAD(pthread_rwlock_unlock, int, (pthread_rwlock_t * lock), (lock))

#undef KOVRA_OLD_PTHREAD

// glibc 2.32 tells libstdc++ whether the process has one thread; as if never, which
// only costs reference counts their atomic form.
char __wrap___libc_single_threaded = 0;

// glibc 2.35 finds the loaded object of an address for the unwinder; FindObject does
// the same from the program headers, as libgcc did before.
int __wrap__dl_find_object(void* pc, dl_find_object* result)
{
    FoundObject wanted{reinterpret_cast<std::uintptr_t>(pc), result, false};
    dl_iterate_phdr(FindObject, &wanted);
    return wanted.found ? 0 : -1;
}

// glibc 2.36 added arc4random, which std::random_device takes; getrandom is from 2.25.
std::uint32_t __wrap_arc4random()
{
    std::uint32_t value;
    for (;;) {
        const ssize_t got = getrandom(&value, sizeof value, 0);
        if (got == static_cast<ssize_t>(sizeof value)) {
            return value;
        }
        if (got < 0 && errno != EINTR) {
            std::abort();  // as arc4random, which cannot fail
        }
    }
}

}  // extern "C"
