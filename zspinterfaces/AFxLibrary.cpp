#include "zspinterfaces/AFxLibrary.h"

#include "storage/FCrashLog.h"

#include <dlfcn.h>
#include <fenv.h>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// The exception mask bits of the SSE control register and of the x87 control word.
constexpr unsigned int sseExceptionMasks = 0x1F80;
constexpr unsigned short x87ExceptionMasks = 0x003F;
#endif

}  // namespace

std::unique_ptr<AFxLibrary> AFxLibrary::open(const std::string& path) {
    // Symbols of one plug-in must never resolve another plug-in's.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    // The crash report names a fault's module from a table it cannot read anew while it
    // writes: the library is in it before the caller runs any of its code.
    FCrashLog::refreshModules();
    return std::unique_ptr<AFxLibrary>(new AFxLibrary(handle));
}

AFxLibrary::~AFxLibrary() {
    if (handle != nullptr) dlclose(handle);
}

ZspEntry AFxLibrary::entry() const {
    void* symbol = dlsym(handle, ZSP_ENTRY_NAME);
    if (symbol == nullptr) symbol = dlsym(handle, ZSP_ENTRY_OTHER_NAME);
    return reinterpret_cast<ZspEntry>(symbol);
}

void AFxLibrary::maskFloatingPointExceptions() {
    fedisableexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() | sseExceptionMasks);
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control |= x87ExceptionMasks;
    __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}
