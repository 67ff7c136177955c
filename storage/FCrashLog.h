#pragma once

// The crash log: when the process meets a fault nothing handles (invalid
// memory access, division by zero, illegal instruction, abort), a report is
// appended to a log in the application's state folder, and the process dies.
//
// The report gives the program name and version, the local time, the
// program file's time stamp, the exception code and name, the fault address
// as module, segment and module offset (the address `addr2line -e module`
// resolves), the registers, the bytes at the instruction pointer and the
// call stack by its frame pointers. The handler writes with async-signal-safe
// calls only; whatever handled the signal before runs after it.

#include "collect/CmText.h"

#include <csignal>
#include <cstddef>
#include <cstdint>

class FCrashLog {
public:
    // Records the program file, its time stamp and the log path, creates the
    // log's folder and takes over the fault signals. False when already
    // installed or no log path could be formed.
    static bool install();
    // Gives the signals back to what handled them before.
    static void remove();
    static bool isInstalled();
    // Reads the list of loaded modules again for the handler, which names the module of
    // every address from it and cannot ask the loader itself; install reads it first. A
    // caller that loads a library reads it anew before any call into the library, so that a
    // fault in the library's first call is named by its module too. Any thread may call it.
    static void refreshModules();
    // From install on, every thread the process starts gets an alternate signal stack of
    // its own as it starts, so that a stack overflow on it still writes its report.
    static void giveThreadsAlternateStacks();
    // The calling thread's alternate signal stack, made unless it has one; it goes with
    // the thread.
    static void giveThreadAlternateStack();
    static constexpr std::size_t threadAlternateStackSize = 64 * 1024;

    // Appends a report for an exception the message loop caught and went on
    // after: the header, the exception's description under the code of a
    // C++ exception, and the call stack of the caller. False when the log is
    // not installed or cannot be written.
    static bool recordException(const char* description);
    // The code a report gives an exception of the program's own code.
    static constexpr std::uint32_t programExceptionCode = 0xE06D7363;

    // A fault ends the process before anyone can be told: its report leaves a
    // mark beside the log, which the next start takes to tell the user.
    // True once per fault report since the last call.
    static bool takeUnseenReport();
    static constexpr const char* unseenSuffix = ".unseen";

    // Sees every fault first, on the faulting thread, before any report: it may take the
    // fault back by not returning (a jump to where the thread goes on); when it returns, the
    // report follows as ever. Null for none.
    using FaultFilter = void (*)(int signal, siginfo_t* info, void* context);
    static void setFaultFilter(FaultFilter filter);
    // What the faulting thread was running, asked in the handler (signal-safe, no locks): a
    // name for the user and an id by which the program finds it again, each NUL-terminated
    // within its capacity; false when the thread ran nothing worth naming. The report then
    // ends with a line "Running: <name>", and the mark of the unseen report holds both.
    using RunningReader = bool (*)(char* name, std::size_t nameCapacity, char* id, std::size_t idCapacity);
    static void setRunningReader(RunningReader reader);
    static constexpr std::size_t runningNameCapacity = 128;
    static constexpr std::size_t runningIdCapacity = 192;
    // Whether a fault report is unseen, leaving its mark; with the name and id of what the
    // faulting thread ran, both empty when the report names nothing.
    static bool peekUnseenReport(CmText& runningName, CmText& runningId);

    // The application's name and version text for the report (each empty until set).
    static void setApplication(const char* name, const char* version);
    static const char* getApplicationName();
    // The full path of the log; empty before install.
    static const char* getLogPath();

    // The log's file name for a program file: the program's name with an
    // extension of three or more characters replaced by "LOG", otherwise
    // with ".LOG" added.
    static CmText logFileNameFor(const char* programPath);
    // $XDG_STATE_HOME/Velmorant, else $HOME/.local/state/Velmorant; empty
    // when neither is known.
    static CmText stateFolder();
    // The name of an exception code of the report; null for codes without one.
    static const char* exceptionName(std::uint32_t code);

    static constexpr const char* logExtension = "LOG";
    static constexpr const char* vendorFolder = "Velmorant";
    // Frames the call stack lists at most, so that a runaway recursion does
    // not fill the disk.
    static constexpr int maxFrames = 256;
};
