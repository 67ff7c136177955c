#include "zspdll/PluginCallGuard.h"

#include <atomic>
#include <csetjmp>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <pthread.h>
#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace zsp {

namespace {

// Where a guarded call lands after a fault, and what the handler leaves for it. One per
// thread, in the thread's static storage, which a signal handler may read.
struct GuardState {
    sigjmp_buf landing {};
    const ZspEffect* effect { nullptr };
    volatile std::sig_atomic_t armed { 0 };
    // The stack pointer at the fault: the frames between it and the landing were left.
    std::uintptr_t faultStack { 0 };
};

constinit thread_local GuardState guard;

// The program's own code as address ranges, filled before any fault can be handled and
// never shrunk: the handler reads them without a lock.
constexpr int ownRangeLimit = 64;
struct CodeRange {
    std::uintptr_t start;
    std::uintptr_t end;
};
CodeRange ownRanges[ownRangeLimit] {};
std::atomic<int> ownRangeCount { 0 };
std::mutex ownRangesLock;

struct LibraryLookup {
    std::uintptr_t address;
    bool program;
    bool found;
    const char* file;
};

// The executable segments of the module holding the address (or of the program file).
int addSegmentsOf(dl_phdr_info* info, std::size_t, void* data) {
    auto& lookup = *static_cast<LibraryLookup*>(data);
    bool holds = lookup.program;
    for (int i = 0; !holds && i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        holds = segment.p_type == PT_LOAD && lookup.address >= start && lookup.address - start < segment.p_memsz;
    }
    if (!holds) return 0;
    int count = ownRangeCount.load(std::memory_order_relaxed);
    for (int i = 0; i < info->dlpi_phnum && count < ownRangeLimit; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        ownRanges[count++] = { start, start + segment.p_memsz };
    }
    ownRangeCount.store(count, std::memory_order_release);
    lookup.found = true;
    lookup.file = info->dlpi_name;
    // The loader lists the program file first.
    return 1;
}

// A library listed stays loaded for the rest of the run, as the list is never shrunk: once
// closed, its addresses could come to hold a plug-in's library, whose faults would then
// count as the program's own and end it.
void addOwnModule(std::uintptr_t address, bool program) {
    std::lock_guard<std::mutex> hold(ownRangesLock);
    LibraryLookup lookup { address, program, false, nullptr };
    dl_iterate_phdr(&addSegmentsOf, &lookup);
    if (!program && lookup.found && lookup.file != nullptr && lookup.file[0] != '\0')
        dlopen(lookup.file, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The program file is own code from its start on.
[[maybe_unused]] const bool programListed = (addOwnModule(0, true), true);

#if defined(__x86_64__)
std::uintptr_t instructionOf(const void* context) {
    return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
}
std::uintptr_t stackOf(const void* context) {
    return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
}
#else
std::uintptr_t instructionOf(const void*) {
    return 0;
}
std::uintptr_t stackOf(const void*) {
    return 0;
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// How far below the fault a handler on the same stack may have reached.
constexpr std::uintptr_t handlerReach = 64 * 1024;
#endif

bool isRecoverableFault(int signal, const siginfo_t* info) {
    // A code of 0 or less is a signal sent (kill, raise), not a fault of an instruction.
    return (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE) && info != nullptr && info->si_code > 0;
}

// After the jump the fault's signal is still blocked (the handler was entered with it
// blocked), and the address sanitizer still marks the frames left behind: both are put
// right before the thread runs on.
__attribute__((noinline)) void settleAfterFault(std::uintptr_t faultStack) {
    sigset_t faults;
    sigemptyset(&faults);
    for (const int signal : { SIGSEGV, SIGBUS, SIGFPE }) sigaddset(&faults, signal);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The plug-in's frames lie between the fault and here; a handler that ran on this stack
    // lies below the fault. Marking unused stack as usable is always right.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::uintptr_t from = (faultStack != 0 && faultStack < here ? faultStack : here) - handlerReach;
    __asan_unpoison_memory_region(reinterpret_cast<void*>(from), here - from);
    stack_t alternate {};
    if (sigaltstack(nullptr, &alternate) == 0 && (alternate.ss_flags & SS_DISABLE) == 0)
        __asan_unpoison_memory_region(alternate.ss_sp, alternate.ss_size);
#else
    (void)faultStack;
#endif
}

}  // namespace

// Nothing here may be kept in a register across sigsetjmp that the call changes: the effect
// and buffers are read before it and not written after.
bool PluginCallGuard::run(ZspEffect* effect, Process call, float** inputs, float** outputs, int frames) {
    GuardState& state = guard;
    state.effect = effect;
    if (sigsetjmp(state.landing, 0) != 0) {
        settleAfterFault(state.faultStack);
        state.effect = nullptr;
        return false;
    }
    state.armed = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    call(effect, inputs, outputs, frames);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    state.armed = 0;
    state.effect = nullptr;
    return true;
}

const ZspEffect* PluginCallGuard::running() {
    return guard.effect;
}

void PluginCallGuard::recoverIfGuarded(int signal, siginfo_t* info, void* context) {
    GuardState& state = guard;
    if (state.armed == 0 || !isRecoverableFault(signal, info) || context == nullptr) return;
    const std::uintptr_t instruction = instructionOf(context);
    if (instruction == 0 || isOwnCode(instruction)) return;
    state.armed = 0;
    state.faultStack = stackOf(context);
    siglongjmp(state.landing, 1);
}

void PluginCallGuard::addOwnLibrary(const void* address) {
    if (address != nullptr && !isOwnCode(reinterpret_cast<std::uintptr_t>(address)))
        addOwnModule(reinterpret_cast<std::uintptr_t>(address), false);
}

bool PluginCallGuard::isOwnCode(std::uintptr_t address) {
    const int count = ownRangeCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (address >= ownRanges[i].start && address < ownRanges[i].end) return true;
    return false;
}

}  // namespace zsp
