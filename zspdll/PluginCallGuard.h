#pragma once

// Runs a plug-in's process call so that an invalid access, bus error or division by zero
// inside the plug-in's own code ends that call instead of the program. The thread keeps
// which plug-in it runs (for the crash report) and a landing point; the process's fault
// handler hands each fault to recoverIfGuarded first, which jumps back to the landing point
// only when the faulting thread is inside a guarded call and the faulting instruction lies
// outside the program's own code. Every other fault (one in our code, one on another thread,
// an abort) goes on to the crash report and the sanitizers' own handlers as before.
//
// What is given back is the thread, not the plug-in: whatever the plug-in held when it
// faulted (its locks, the allocator's lock if it faulted inside malloc, memory it damaged
// before) stays as it was. The caller never runs a plug-in that faulted again and tells the
// user to save and restart. Only x86-64 Linux reads the faulting instruction; elsewhere no
// fault is recovered.

#include <csignal>
#include <cstdint>

struct ZspEffect;

namespace zsp {

class PluginCallGuard {
public:
    PluginCallGuard() = delete;

    // One of the effect's process calls; false when the plug-in faulted inside it. Real-time
    // safe: no allocation, no lock, no system call unless a fault is taken back.
    using Process = void (*)(ZspEffect* effect, float** inputs, float** outputs, std::int32_t frames);
    static bool run(ZspEffect* effect, Process call, float** inputs, float** outputs, int frames);

    // The plug-in the calling thread is inside now; null between calls. Safe in a signal
    // handler on that thread.
    static const ZspEffect* running();

    // For a fault handler, first thing, on the faulting thread: does not return when the
    // fault is taken back; returns otherwise, having changed nothing.
    static void recoverIfGuarded(int signal, siginfo_t* info, void* context);

    // A library of the program's own (the LV2 translator): a fault in its code is ours to
    // fix, never taken back. Any address inside the library names it; the program file
    // counts as own from the first guarded call on. The library stays loaded from then on,
    // closed or not. Not for the real-time thread.
    static void addOwnLibrary(const void* address);
    // Whether an instruction address lies in the program's own code.
    static bool isOwnCode(std::uintptr_t address);
};

}  // namespace zsp
