#include "storage/FCrashLog.h"

#include "collect/CmCalendar.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

// Everything the signal handler reads is prepared here by install, in plain
// static storage: the handler may neither allocate nor take locks.
namespace {

constexpr int handledSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT };
constexpr int handledCount = sizeof handledSignals / sizeof handledSignals[0];
constexpr std::size_t pathCapacity = 4096;
constexpr std::size_t alternateStackSize = 64 * 1024;
constexpr mode_t logMode = 0600;
constexpr int maxModules = 512;
constexpr int maxSegments = 8;
constexpr std::size_t modulePathCapacity = 128 * 1024;

struct ExceptionCode {
    std::uint32_t code;
    const char* name;
};

constexpr ExceptionCode exceptionNames[] = {
    { 0x80000001, "GUARD_PAGE" },
    { 0x80000002, "DATATYPE_MISALIGNMENT" },
    { 0x80000003, "BREAKPOINT" },
    { 0x80000004, "SINGLE_STEP" },
    { 0xC0000005, "ACCESS_VIOLATION" },
    { 0xC0000006, "IN_PAGE_ERROR" },
    { 0xC0000008, "INVALID_HANDLE" },
    { 0xC000001D, "ILLEGAL_INSTRUCTION" },
    { 0xC0000025, "NONCONTINUABLE_EXCEPTION" },
    { 0xC0000026, "INVALID_DISPOSITION" },
    { 0xC000008C, "ARRAY_BOUNDS_EXCEEDED" },
    { 0xC000008D, "FLT_DENORMAL_OPERAND" },
    { 0xC000008E, "FLT_DIVIDE_BY_ZERO" },
    { 0xC000008F, "FLT_INEXACT_RESULT" },
    { 0xC0000090, "FLT_INVALID_OPERATION" },
    { 0xC0000091, "FLT_OVERFLOW" },
    { 0xC0000092, "FLT_STACK_CHECK" },
    { 0xC0000093, "FLT_UNDERFLOW" },
    { 0xC0000094, "INT_DIVIDE_BY_ZERO" },
    { 0xC0000095, "INT_OVERFLOW" },
    { 0xC0000096, "PRIV_INSTRUCTION" },
    { 0xC00000FD, "STACK_OVERFLOW" },
};

struct InstalledState {
    bool installed { false };
    char programPath[pathCapacity] {};
    char logPath[pathCapacity] {};
    char unseenPath[pathCapacity + 16] {};
    char applicationName[256] {};
    char applicationVersion[64] {};
    // "Timestamp is ..." through the line of dashes, made at install.
    char timestampBlock[pathCapacity + 256] {};
    // Offset of local time from universal time at install, in seconds east.
    long localOffset { 0 };
    struct sigaction previous[handledCount] { };
};

InstalledState state;
std::atomic<int> reporting { 0 };
std::atomic<FCrashLog::FaultFilter> faultFilter { nullptr };
std::atomic<FCrashLog::RunningReader> runningReader { nullptr };

// What the faulting thread ran, as the reader gave it while the report was written.
struct Running {
    char name[FCrashLog::runningNameCapacity] {};
    char id[FCrashLog::runningIdCapacity] {};
    bool known { false };
};
alignas(16) char alternateStack[alternateStackSize];

void copyText(char* target, std::size_t capacity, const char* source) {
    std::snprintf(target, capacity, "%s", source != nullptr ? source : "");
}

// Formats into a fixed buffer and writes it out when full: snprintf is not
// safe in a signal handler, so numbers are formatted by hand.
class ReportWriter {
public:
    explicit ReportWriter(int file) : file(file) { }
    ~ReportWriter() { flush(); }

    ReportWriter& text(const char* chars) {
        while (chars != nullptr && *chars != '\0') put(*chars++);
        return *this;
    }
    ReportWriter& repeat(char character, int count) {
        for (int index = 0; index < count; ++index) put(character);
        return *this;
    }
    // At least minDigits hexadecimal digits, zero-filled.
    ReportWriter& hex(std::uint64_t value, int minDigits, bool upper = true) {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char reversed[16];
        int count = 0;
        do {
            reversed[count++] = digits[value & 0xF];
            value >>= 4;
        } while (value != 0 && count < 16);
        for (int index = count; index < minDigits; ++index) put('0');
        while (count > 0) put(reversed[--count]);
        return *this;
    }
    // At least minDigits decimal digits, filled with fill.
    ReportWriter& decimal(long value, int minDigits, char fill = '0') {
        if (value < 0) {
            put('-');
            value = -value;
        }
        char reversed[24];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int index = count; index < minDigits; ++index) put(fill);
        while (count > 0) put(reversed[--count]);
        return *this;
    }
    void flush() {
        std::size_t done = 0;
        while (done < used) {
            const ssize_t written = write(file, buffer + done, used - done);
            if (written <= 0 && errno != EINTR) break;
            if (written > 0) done += static_cast<std::size_t>(written);
        }
        used = 0;
    }

private:
    void put(char character) {
        if (used == sizeof buffer) flush();
        buffer[used++] = character;
    }

    int file { -1 };
    char buffer[1024] {};
    std::size_t used { 0 };
};

// Reads another part of this process's memory without faulting: false when it is not readable.
bool readMemory(std::uintptr_t address, void* target, std::size_t size) {
    iovec local { target, size };
    iovec remote { reinterpret_cast<void*>(address), size };
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// Where a code address lies: the module file, the number of the loadable
// segment (from 1) and the address within the module as its file gives it.
struct ModulePlace {
    const char* path { "" };
    int segment { 0 };
    std::uint64_t offset { 0 };
};

// The loaded modules as the handler reads them: asking the loader (dladdr) there would
// take the loader's lock, which the faulting thread may hold. The table is made while no
// fault is handled; a new one is filled beside the one in use and then published.
struct ModuleRecord {
    // Shared objects and position-independent programs are loaded at a bias;
    // their file addresses are relative to it.
    std::uintptr_t bias { 0 };
    const char* path { "" };
    int segmentCount { 0 };
    // The loadable segments in file order, as file addresses.
    struct {
        std::uintptr_t start;
        std::uintptr_t size;
    } segments[maxSegments] {};
};

struct ModuleTable {
    ModuleRecord modules[maxModules] {};
    int count { 0 };
    char paths[modulePathCapacity] {};
    std::size_t pathsUsed { 0 };
};

ModuleTable moduleTables[2];
std::atomic<int> activeModuleTable { -1 };
// Two threads filling the spare table at once would fill it with both lists.
std::mutex moduleTablesFilling;

int addModule(dl_phdr_info* info, std::size_t, void* target) {
    auto& table = *static_cast<ModuleTable*>(target);
    if (table.count >= maxModules) return 1;
    ModuleRecord& module = table.modules[table.count];
    module = ModuleRecord {};
    module.bias = info->dlpi_addr;
    // The program itself has no name of its own in the loader's list.
    const char* name = info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' ? info->dlpi_name : state.programPath;
    const std::size_t length = std::strlen(name) + 1;
    if (table.pathsUsed + length <= sizeof table.paths) {
        std::memcpy(table.paths + table.pathsUsed, name, length);
        module.path = table.paths + table.pathsUsed;
        table.pathsUsed += length;
    }
    for (int index = 0; index < info->dlpi_phnum && module.segmentCount < maxSegments; ++index) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[index];
        if (segment.p_type != PT_LOAD) continue;
        module.segments[module.segmentCount++] = { segment.p_vaddr, segment.p_memsz };
    }
    ++table.count;
    return 0;
}

ModulePlace locate(std::uintptr_t address) {
    ModulePlace place;
    const int active = activeModuleTable.load(std::memory_order_acquire);
    if (active < 0) return place;
    const ModuleTable& table = moduleTables[active];
    for (int index = 0; index < table.count; ++index) {
        const ModuleRecord& module = table.modules[index];
        const std::uintptr_t offset = address - module.bias;
        for (int segment = 0; segment < module.segmentCount; ++segment) {
            const auto& range = module.segments[segment];
            if (offset < range.start || offset - range.start >= range.size) continue;
            place.path = module.path;
            place.segment = segment + 1;
            place.offset = offset;
            return place;
        }
    }
    return place;
}

struct Classified {
    std::uint32_t code;
    const char* name;
};

// The exception code and name of a signal; signals without a code of their
// own keep their number and the system's description.
Classified classify(int signal, const siginfo_t* info, std::uintptr_t stackPointer) {
    std::uint32_t code = static_cast<std::uint32_t>(signal);
    switch (signal) {
    case SIGSEGV: {
        const auto fault = reinterpret_cast<std::uintptr_t>(info->si_addr);
        // A fault right at the stack pointer is the stack's guard page.
        const bool atStack = fault + 4096 >= stackPointer && fault < stackPointer + 65536;
        code = atStack ? 0xC00000FD : 0xC0000005;
        break;
    }
    case SIGBUS: code = info->si_code == BUS_ADRALN ? 0x80000002 : 0xC0000006; break;
    case SIGFPE:
        switch (info->si_code) {
        case FPE_INTDIV: code = 0xC0000094; break;
        case FPE_INTOVF: code = 0xC0000095; break;
        case FPE_FLTDIV: code = 0xC000008E; break;
        case FPE_FLTOVF: code = 0xC0000091; break;
        case FPE_FLTUND: code = 0xC0000093; break;
        case FPE_FLTRES: code = 0xC000008F; break;
        case FPE_FLTSUB: code = 0xC000008C; break;
        default: code = 0xC0000090; break;
        }
        break;
    case SIGILL: code = info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG ? 0xC0000096 : 0xC000001D; break;
    case SIGTRAP: code = info->si_code == TRAP_TRACE ? 0x80000004 : 0x80000003; break;
    default: break;
    }
    const char* name = FCrashLog::exceptionName(code);
    if (name == nullptr) name = sigdescr_np(signal);
    return { code, name != nullptr ? name : "" };
}

void writeHeader(ReportWriter& out) {
    out.text("\n").repeat('=', 55).text("\n");
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long local = static_cast<long>(now.tv_sec) + state.localOffset;
    const long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const long secondOfDay = local - days * 86400;
    int month = 0, day = 0, year = 0;
    toMonthDayYear(static_cast<std::uint32_t>(days + 2440588), &month, &day, &year);
    out.repeat('_', 67).text("\n").text(state.applicationName).text(" Version ").text(state.applicationVersion);
    out.text(" - ").decimal(day, 1).text(".").decimal(month, 1).text(".").decimal(year, 4);
    out.text(" ").decimal(secondOfDay / 3600, 1).text(":").decimal(secondOfDay % 3600 / 60, 2).text("\n\n");
    out.text("\n").repeat('-', 55).text("\n");
    out.text(state.timestampBlock);
}

#if defined(__x86_64__)

struct Registers {
    std::uintptr_t instruction;
    std::uintptr_t frame;
    std::uintptr_t stack;
};

Registers registersOf(const ucontext_t* context) {
    const greg_t* general = context->uc_mcontext.gregs;
    return { static_cast<std::uintptr_t>(general[REG_RIP]), static_cast<std::uintptr_t>(general[REG_RBP]),
             static_cast<std::uintptr_t>(general[REG_RSP]) };
}

void writeRegister(ReportWriter& out, const char* name, greg_t value) {
    out.text(name).text("=").hex(static_cast<std::uint64_t>(value), 16, false);
}

void writeRegisters(ReportWriter& out, const ucontext_t* context) {
    const greg_t* g = context->uc_mcontext.gregs;
    out.text("\n").text("\nRegisters:\n");
    const struct {
        const char* name;
        int index;
    } rows[4][4] = {
        { { "RAX", REG_RAX }, { " RCX", REG_RCX }, { " RDX", REG_RDX }, { " RBX", REG_RBX } },
        { { "RSI", REG_RSI }, { " RDI", REG_RDI }, { " R8 ", REG_R8 }, { " R9 ", REG_R9 } },
        { { "R10", REG_R10 }, { " R11", REG_R11 }, { " R12", REG_R12 }, { " R13", REG_R13 } },
        { { "R14", REG_R14 }, { " R15", REG_R15 }, { nullptr, 0 }, { nullptr, 0 } },
    };
    for (const auto& row : rows) {
        for (const auto& cell : row) {
            if (cell.name != nullptr) writeRegister(out, cell.name, g[cell.index]);
        }
        out.text("\n");
    }
    const auto segments = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    writeRegister(out, "RBP", g[REG_RBP]);
    writeRegister(out, " RIP", g[REG_RIP]);
    writeRegister(out, " RSP", g[REG_RSP]);
    out.text(" CS= ").hex(segments & 0xFFFF, 4, false);
    out.text(" FS= ").hex((segments >> 32) & 0xFFFF, 4, false);
    out.text(" GS= ").hex((segments >> 16) & 0xFFFF, 4, false);
    out.text(" Flags=").hex(static_cast<std::uint64_t>(g[REG_EFL]), 8, false).text(" \n");
    const auto* floating = context->uc_mcontext.fpregs;
    if (floating == nullptr) return;
    out.text("\n").text("Float Save:\n");
    out.text("Control Word=  ").hex(floating->cwd, 8, false).text(" Status Word=   ").hex(floating->swd, 8, false);
    out.text(" Tag Word=").hex(floating->ftw, 8, false).text("\n");
    out.text("Error Offset=  ").hex(floating->rip, 16, false).text(" Opcode=        ").hex(floating->fop, 8, false);
    out.text("\n");
    out.text("Data Offset=   ").hex(floating->rdp, 16, false).text(" MXCSR=         ").hex(floating->mxcsr, 8, false);
    out.text("\n").text("\n");
}

#else

struct Registers {
    std::uintptr_t instruction;
    std::uintptr_t frame;
    std::uintptr_t stack;
};

// Other processors: no registers in the report; the fault address stands for
// the instruction and the call stack is left out.
Registers registersOf(const ucontext_t*) {
    return { 0, 0, 0 };
}

void writeRegisters(ReportWriter&, const ucontext_t*) {
}

#endif

void writeFaultAddress(ReportWriter& out, std::uintptr_t address) {
    const ModulePlace place = locate(address);
    out.text("Fault address:  ").hex(address, 8).text(" ").hex(static_cast<std::uint64_t>(place.segment), 2);
    out.text(":").hex(place.offset, 8).text(" ").text(place.path);
}

void writeCodeBytes(ReportWriter& out, std::uintptr_t address) {
    unsigned char bytes[32];
    if (address == 0 || !readMemory(address, bytes, sizeof bytes)) return;
    out.text("Bytes at RIP:\n");
    for (int line = 0; line < 2; ++line) {
        for (int index = 0; index < 16; ++index) out.hex(bytes[line * 16 + index], 2, false).text(" ");
        out.text("\n");
    }
}

void writeCallStack(ReportWriter& out, Registers registers) {
    out.text("\nCall stack:\n").text("Address   Frame     Logical addr  Module\n");
    std::uintptr_t code = registers.instruction;
    std::uintptr_t frame = registers.frame;
    for (int depth = 0; depth < FCrashLog::maxFrames && code != 0; ++depth) {
        const ModulePlace place = locate(code);
        out.hex(code, 8).text("  ").hex(frame, 8).text("  ").hex(static_cast<std::uint64_t>(place.segment), 4);
        out.text(":").hex(place.offset, 8).text(" ").text(place.path).text("\n");
        // A frame holds the caller's frame pointer, then the return address.
        std::uintptr_t words[2] = { 0, 0 };
        if (frame % sizeof(std::uintptr_t) != 0 || !readMemory(frame, words, sizeof words)) break;
        const std::uintptr_t next = words[0];
        std::uintptr_t nextWords[2];
        if (next % sizeof(std::uintptr_t) != 0 || next <= frame || !readMemory(next, nextWords, sizeof nextWords))
            break;
        code = words[1];
        frame = next;
    }
}

// The log for appending, private to the user even when it existed with a wider
// mode (the mode given to open counts only for a new file). Signal-safe.
int openLog() {
    const int file = open(state.logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, logMode);
    if (file >= 0) fchmod(file, logMode);
    return file;
}

// Signal-safe: the reader's answer, terminated whatever it wrote.
Running readRunning() {
    Running running;
    const FCrashLog::RunningReader reader = runningReader.load(std::memory_order_acquire);
    if (reader == nullptr) return running;
    running.known = reader(running.name, sizeof running.name, running.id, sizeof running.id);
    running.name[sizeof running.name - 1] = '\0';
    running.id[sizeof running.id - 1] = '\0';
    return running;
}

// The mark the next start finds: what the thread ran, its name and id a line each.
void writeUnseenMark(const Running& running) {
    const int mark = open(state.unseenPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, logMode);
    if (mark < 0) return;
    if (running.known) {
        ReportWriter out(mark);
        out.text(running.name).text("\n").text(running.id).text("\n");
    }
    close(mark);
}

void writeReport(int signal, const siginfo_t* info, const ucontext_t* context) {
    const Running running = readRunning();
    const int file = openLog();
    if (file < 0) return;
    {
        ReportWriter out(file);
        const Registers registers = registersOf(context);
        const std::uintptr_t address =
            registers.instruction != 0 ? registers.instruction : reinterpret_cast<std::uintptr_t>(info->si_addr);
        const Classified exception = classify(signal, info, registers.stack);
        writeHeader(out);
        out.text("Exception code: ").hex(exception.code, 8).text(" ").text(exception.name).text("\n");
        writeFaultAddress(out, address);
        writeRegisters(out, context);
        writeCodeBytes(out, registers.instruction);
        if (registers.instruction != 0) writeCallStack(out, registers);
        if (running.known) out.text("\nRunning: ").text(running.name).text("\n");
    }
    fsync(file);
    close(file);
    writeUnseenMark(running);
}

int indexOfSignal(int signal) {
    for (int index = 0; index < handledCount; ++index) {
        if (handledSignals[index] == signal) return index;
    }
    return -1;
}

void crashHandler(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    if (const FCrashLog::FaultFilter filter = faultFilter.load(std::memory_order_acquire)) {
        filter(signal, info, context);
        errno = savedErrno;
    }
    // One report at a time: a second thread faulting meanwhile waits for the
    // first report, which ends the process.
    int idle = 0;
    if (!reporting.compare_exchange_strong(idle, 1)) {
        for (int wait = 0; wait < 200 && reporting.load() != 0; ++wait) {
            const timespec pause { 0, 10000000 };
            nanosleep(&pause, nullptr);
        }
    }
    writeReport(signal, info, static_cast<const ucontext_t*>(context));
    const int index = indexOfSignal(signal);
    if (index >= 0) sigaction(signal, &state.previous[index], nullptr);
    errno = savedErrno;
    // A fault returns to its instruction, which faults again and meets the
    // previous handler or the default action: the process never runs on past
    // an invalid access. Signals that were sent or trapped are raised again.
    if (info->si_code <= 0 || signal == SIGTRAP || signal == SIGABRT) raise(signal);
}

bool makeFolders(const char* path) {
    char partial[pathCapacity];
    copyText(partial, sizeof partial, path);
    for (char* slash = std::strchr(partial + 1, '/');; slash = std::strchr(slash + 1, '/')) {
        if (slash != nullptr) *slash = '\0';
        if (mkdir(partial, 0700) != 0 && errno != EEXIST) return false;
        if (slash == nullptr) return true;
        *slash = '/';
    }
}

void prepareTimestamp() {
    struct stat info { };
    const long stamp = stat(state.programPath, &info) == 0 ? static_cast<long>(info.st_mtime) : 0;
    char when[64] = "";
    const std::time_t stampTime = stamp;
    if (stamp != 0) ctime_r(&stampTime, when);
    when[std::strcspn(when, "\n")] = '\0';
    char line[sizeof state.timestampBlock];
    int length = 0;
    if (when[0] != '\0') length = std::snprintf(line, sizeof line, "Timestamp is %8lx (%s)", stamp, when);
    std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), "\n%s\n%s\n", state.programPath,
                  CmText::filled('-', 57).getChars());
    copyText(state.timestampBlock, sizeof state.timestampBlock, line);
}

}  // namespace

const char* FCrashLog::exceptionName(std::uint32_t code) {
    for (const ExceptionCode& entry : exceptionNames) {
        if (entry.code == code) return entry.name;
    }
    return nullptr;
}

CmText FCrashLog::logFileNameFor(const char* programPath) {
    CmText name(programPath != nullptr ? programPath : "");
    const int slash = name.rfindChar('/');
    if (slash >= 0) name.erase(0, slash + 1);
    const int dot = name.rfindChar('.');
    if (dot > 0 && name.getLength() - dot - 1 >= 3) {
        name.erase(dot + 1);
        name.append(logExtension);
    } else {
        name.append(".");
        name.append(logExtension);
    }
    return name;
}

CmText FCrashLog::stateFolder() {
    CmText folder;
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (stateHome != nullptr && stateHome[0] == '/') {
        folder.assign(stateHome);
    } else if (home != nullptr && home[0] == '/') {
        folder.assign(home);
        folder.append("/.local/state");
    } else {
        return folder;
    }
    folder.append("/");
    folder.append(vendorFolder);
    return folder;
}

void FCrashLog::setApplication(const char* name, const char* version) {
    copyText(state.applicationName, sizeof state.applicationName, name);
    copyText(state.applicationVersion, sizeof state.applicationVersion, version);
}

const char* FCrashLog::getLogPath() {
    return state.logPath;
}

const char* FCrashLog::getApplicationName() {
    return state.applicationName;
}

bool FCrashLog::takeUnseenReport() {
    return state.installed && unlink(state.unseenPath) == 0;
}

bool FCrashLog::peekUnseenReport(CmText& runningName, CmText& runningId) {
    runningName.assign("");
    runningId.assign("");
    if (!state.installed) return false;
    std::FILE* mark = std::fopen(state.unseenPath, "r");
    if (mark == nullptr) return false;
    char name[runningNameCapacity + 2] {};
    char id[runningIdCapacity + 2] {};
    if (std::fgets(name, sizeof name, mark) != nullptr && std::fgets(id, sizeof id, mark) != nullptr) {
        name[std::strcspn(name, "\n")] = '\0';
        id[std::strcspn(id, "\n")] = '\0';
        runningName.assign(name);
        runningId.assign(id);
    }
    std::fclose(mark);
    return true;
}

void FCrashLog::setFaultFilter(FaultFilter filter) {
    faultFilter.store(filter, std::memory_order_release);
}

void FCrashLog::setRunningReader(RunningReader reader) {
    runningReader.store(reader, std::memory_order_release);
}

bool FCrashLog::recordException(const char* description) {
    if (!state.installed) return false;
    const int file = openLog();
    if (file < 0) return false;
    {
        ReportWriter out(file);
        writeHeader(out);
        out.text("Exception code: ").hex(programExceptionCode, 8).text(" C++ exception: ");
        out.text(description != nullptr ? description : "").text("\n");
        // The walk starts at the caller: its return address, and its frame
        // pointer as this frame saved it.
        const auto* frame = static_cast<const std::uintptr_t*>(__builtin_frame_address(0));
        const Registers caller { reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)), frame[0], 0 };
        writeCallStack(out, caller);
    }
    const bool written = fsync(file) == 0;
    close(file);
    return written;
}

bool FCrashLog::isInstalled() {
    return state.installed;
}

bool FCrashLog::install() {
    if (state.installed) return false;
    const ssize_t length = readlink("/proc/self/exe", state.programPath, sizeof state.programPath - 1);
    if (length <= 0) return false;
    state.programPath[length] = '\0';
    const CmText folder = stateFolder();
    if (folder.isEmpty() || !makeFolders(folder.getChars())) return false;
    const CmText path = folder + "/" + logFileNameFor(state.programPath);
    copyText(state.logPath, sizeof state.logPath, path.getChars());
    copyText(state.unseenPath, sizeof state.unseenPath, (path + unseenSuffix).getChars());
    prepareTimestamp();

    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    state.localOffset = localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
    refreshModules();

    // A stack overflow leaves no stack to report on: give this thread another one. The
    // threads started from now on get theirs as they start.
    stack_t current {};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t alternate {};
        alternate.ss_sp = alternateStack;
        alternate.ss_size = sizeof alternateStack;
        sigaltstack(&alternate, nullptr);
    }
    giveThreadsAlternateStacks();
    struct sigaction action { };
    action.sa_sigaction = &crashHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int index = 0; index < handledCount; ++index)
        sigaction(handledSignals[index], &action, &state.previous[index]);
    state.installed = true;
    return true;
}

void FCrashLog::remove() {
    if (!state.installed) return;
    for (int index = 0; index < handledCount; ++index)
        sigaction(handledSignals[index], &state.previous[index], nullptr);
    state.installed = false;
}

void FCrashLog::refreshModules() {
    const std::lock_guard<std::mutex> filling(moduleTablesFilling);
    const int next = activeModuleTable.load(std::memory_order_acquire) == 0 ? 1 : 0;
    ModuleTable& table = moduleTables[next];
    table.count = 0;
    table.pathsUsed = 0;
    dl_iterate_phdr(&addModule, &table);
    activeModuleTable.store(next, std::memory_order_release);
}
