#include "storage/FCrashLog.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testsupport::contentsOf;
using testsupport::EnvironmentScope;
using testsupport::runCommand;
using testsupport::TemporaryFolder;
using testsupport::writeFile;

namespace {

// Runs the crash child with its state folder in stateHome; answers its wait status.
int runChild(const char* kind, const std::string& stateHome) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
        // Let the crash log see the faults, not the sanitizers' own handlers.
        // Nor the stacks the address sanitizer gives its threads: a thread's signal stack is the crash log's.
        setenv("ASAN_OPTIONS",
               "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:use_sigaltstack=0", 1);
        const rlimit noCore { 0, 0 };
        setrlimit(RLIMIT_CORE, &noCore);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execl(CRASH_CHILD_PATH, CRASH_CHILD_PATH, kind, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::string hexText(unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

// A module and the address within it, as the report gives them.
struct Place {
    unsigned long address { 0 };
    unsigned long offset { 0 };
    std::string module;
};

// The function that addr2line finds at a place of a report.
std::string functionAt(const Place& place) {
    return firstLine(runCommand("addr2line -f -e '" + place.module + "' " + hexText(place.offset)));
}

// The bytes a place holds in the module file, as "f7 7d fc ..." like the
// report's: readelf gives where the code section lies in the file, od reads it.
std::string fileBytes(const Place& place, int count) {
    std::istringstream section(runCommand("readelf -SW '" + place.module + "' | grep ' .text '"));
    std::string field;
    std::vector<std::string> fields;
    while (section >> field) fields.push_back(field);
    // [Nr] Name Type Address Off ...: the bracket may be split from its number.
    const auto name = std::find(fields.begin(), fields.end(), ".text");
    if (name == fields.end() || fields.end() - name < 4) return "";
    const unsigned long sectionAddress = std::stoul(*(name + 2), nullptr, 16);
    const unsigned long sectionOffset = std::stoul(*(name + 3), nullptr, 16);
    const unsigned long fileOffset = place.offset - sectionAddress + sectionOffset;
    std::string bytes = runCommand("od -An -v -tx1 -j " + std::to_string(fileOffset) + " -N " + std::to_string(count) +
                                   " '" + place.module + "'");
    std::string joined;
    std::istringstream words(bytes);
    for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The last report of a log, split into what the tests look at.
struct Report {
    std::string text;
    std::string header;
    std::string exception;
    Place fault;
    std::string instructionRegister;
    std::string firstCodeBytes;
    std::vector<Place> stack;
};

Place placeFrom(const std::string& fields) {
    Place place;
    unsigned segment = 0;
    char module[4096] = "";
    std::sscanf(fields.c_str(), "%lX %X:%lX %4095[^\n]", &place.address, &segment, &place.offset, module);
    place.module = module;
    return place;
}

Report lastReport(const std::string& log) {
    Report report;
    report.text = log.substr(log.rfind(std::string(55, '=')));
    std::istringstream lines(report.text);
    std::string line;
    bool inStack = false;
    bool nextAreBytes = false;
    while (std::getline(lines, line)) {
        if (line.find(" Version ") != std::string::npos) report.header = line;
        if (line.rfind("Exception code: ", 0) == 0) report.exception = line.substr(16);
        if (line.rfind("Fault address:  ", 0) == 0) report.fault = placeFrom(line.substr(16));
        if (line.find(" RIP=") != std::string::npos)
            report.instructionRegister = line.substr(line.find(" RIP=") + 5, 16);
        if (nextAreBytes) report.firstCodeBytes = line.substr(0, 47);
        nextAreBytes = line == "Bytes at RIP:";
        if (inStack && !line.empty()) {
            unsigned long code = 0, frame = 0;
            unsigned segment = 0;
            char module[4096] = "";
            Place place;
            if (std::sscanf(line.c_str(), "%lX %lX %X:%lX %4095[^\n]", &code, &frame, &segment, &place.offset,
                            module) == 5) {
                place.address = code;
                place.module = module;
                report.stack.push_back(place);
            }
        }
        if (line.rfind("Address   Frame", 0) == 0) inStack = true;
    }
    return report;
}

}  // namespace

TEST(FCrashLog, LogFileIsNamedAfterTheProgram) {
    const struct {
        const char* program;
        const char* log;
    } cases[] = {
        { "/opt/Tarvex/Tarvex.exe", "Tarvex.LOG" },
        { "/usr/bin/tarvex", "tarvex.LOG" },
        { "/x/y.dir/prog", "prog.LOG" },
        { "/x/tool.sh", "tool.sh.LOG" },
        { "archive.tar.gz", "archive.tar.gz.LOG" },
        { "/x/.hidden", ".hidden.LOG" },
    };
    for (const auto& row : cases) EXPECT_EQ(FCrashLog::logFileNameFor(row.program), row.log) << row.program;
}

TEST(FCrashLog, LogLivesInTheXdgStateFolder) {
    {
        EnvironmentScope state("XDG_STATE_HOME", "/srv/state");
        EXPECT_EQ(FCrashLog::stateFolder(), "/srv/state/Velmorant");
    }
    EnvironmentScope home("HOME", "/home/engineer");
    {
        EnvironmentScope state("XDG_STATE_HOME", "relative/state");
        EXPECT_EQ(FCrashLog::stateFolder(), "/home/engineer/.local/state/Velmorant") << "a relative folder is ignored";
    }
    EnvironmentScope state("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(FCrashLog::stateFolder(), "/home/engineer/.local/state/Velmorant");
    EnvironmentScope noHome("HOME", nullptr);
    EXPECT_TRUE(FCrashLog::stateFolder().isEmpty());
}

TEST(FCrashLog, ExceptionNames) {
    const struct {
        std::uint32_t code;
        const char* name;
    } names[] = {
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
    for (const auto& entry : names) EXPECT_STREQ(FCrashLog::exceptionName(entry.code), entry.name) << entry.name;
    EXPECT_EQ(FCrashLog::exceptionName(6), nullptr);
    EXPECT_EQ(FCrashLog::exceptionName(0xC0000007), nullptr);
}

TEST(FCrashLog, InstallsOnceAndGivesTheSignalsBack) {
    TemporaryFolder folder;
    EnvironmentScope state("XDG_STATE_HOME", folder.getPath().c_str());
    struct sigaction before { };
    sigaction(SIGFPE, nullptr, &before);
    ASSERT_TRUE(FCrashLog::install());
    EXPECT_FALSE(FCrashLog::install());
    EXPECT_TRUE(FCrashLog::isInstalled());
    const std::string expected = folder.getPath() + "/Velmorant/storage_tests.LOG";
    EXPECT_EQ(std::string(FCrashLog::getLogPath()), expected);
    struct stat info { };
    ASSERT_EQ(stat((folder.getPath() + "/Velmorant").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    struct sigaction during { };
    sigaction(SIGFPE, nullptr, &during);
    EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
    FCrashLog::remove();
    struct sigaction after { };
    sigaction(SIGFPE, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    EXPECT_FALSE(FCrashLog::isInstalled());
}

// Children that crash leave reports whose fault address addr2line resolves
// to the faulting function and whose stack leads to its caller; each crash
// appends one report, and the process dies of its signal.
TEST(FCrashLog, CrashingChildLeavesAReportThatBinutilsResolve) {
    TemporaryFolder folder;
    const std::string logPath = folder.getPath() + "/Velmorant/storage_crash_child.LOG";
    const struct {
        const char* kind;
        int signal;
        const char* exception;
        const char* function;
        const char* caller;
    } crashes[] = {
        // A leaf function sets up no frame of its own, so the walk goes on
        // with its caller's caller; main is on the way for every crash.
        { "divide", SIGFPE, "C0000094 INT_DIVIDE_BY_ZERO", "crashByDivision", "main" },
        { "null", SIGSEGV, "C0000005 ACCESS_VIOLATION", "crashByNullWrite", "main" },
        { "stack", SIGSEGV, "C00000FD STACK_OVERFLOW", "crashByRecursion", "crashByRecursion" },
        { "abort", SIGABRT, "00000006 Aborted", nullptr, nullptr },
    };
    int reports = 0;
    for (const auto& crash : crashes) {
        SCOPED_TRACE(crash.kind);
        const int status = runChild(crash.kind, folder.getPath());
        ASSERT_TRUE(WIFSIGNALED(status)) << "the process dies after the report";
        EXPECT_EQ(WTERMSIG(status), crash.signal);

        const std::string log = contentsOf(logPath);
        std::size_t separators = 0;
        for (std::size_t at = log.find(std::string(55, '=')); at != std::string::npos;
             at = log.find(std::string(55, '='), at + 55)) {
            ++separators;
        }
        EXPECT_EQ(separators, static_cast<std::size_t>(++reports));
        const Report report = lastReport(log);
        EXPECT_EQ(report.exception, crash.exception);
        EXPECT_EQ(report.header.rfind("CrashChild Version 2.5 - ", 0), 0u) << report.header;
        EXPECT_NE(report.text.find("Timestamp is "), std::string::npos);
        EXPECT_NE(report.text.find("\n" + std::string(CRASH_CHILD_PATH) + "\n"), std::string::npos);
        EXPECT_EQ(std::stoul(report.instructionRegister, nullptr, 16), report.fault.address);
        ASSERT_FALSE(report.stack.empty());
        EXPECT_EQ(report.stack.front().address, report.fault.address);
        EXPECT_LE(report.stack.size(), static_cast<std::size_t>(FCrashLog::maxFrames));
        if (crash.function == nullptr) continue;

        EXPECT_EQ(report.fault.module, CRASH_CHILD_PATH);
        EXPECT_EQ(functionAt(report.fault), crash.function);
        EXPECT_EQ(report.firstCodeBytes, fileBytes(report.fault, 16));
        std::vector<std::string> callers;
        for (std::size_t index = 1; index < report.stack.size() && index < 4; ++index) {
            callers.push_back(functionAt(report.stack[index]));
        }
        EXPECT_NE(std::find(callers.begin(), callers.end(), crash.caller), callers.end()) << crash.caller;
    }
    struct stat info { };
    ASSERT_EQ(stat(logPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A fault on a thread other than the first leaves its report as well: an invalid access,
// and a stack overflow, which only a signal stack the thread was given as it started can
// report. The report names the faulting function in the program's own file.
TEST(FCrashLog, FaultsOnASecondThreadLeaveReportsNamingTheirException) {
    TemporaryFolder folder;
    const std::string logPath = folder.getPath() + "/Velmorant/storage_crash_child.LOG";
    const struct {
        const char* kind;
        const char* exception;
        const char* function;
    } crashes[] = {
        { "thread-null", "C0000005 ACCESS_VIOLATION", "crashByNullWrite" },
        { "thread-stack", "C00000FD STACK_OVERFLOW", "crashByRecursion" },
    };
    for (const auto& crash : crashes) {
        SCOPED_TRACE(crash.kind);
        const int status = runChild(crash.kind, folder.getPath());
        ASSERT_TRUE(WIFSIGNALED(status)) << "the process dies after the report";
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
        const Report report = lastReport(contentsOf(logPath));
        EXPECT_EQ(report.exception, crash.exception);
        EXPECT_EQ(report.fault.module, CRASH_CHILD_PATH);
        EXPECT_EQ(functionAt(report.fault), crash.function);
    }
}

// An exception the loop caught is recorded under the code of program
// exceptions, with the call stack of the code that caught it; a fault leaves
// a mark the next start takes once, a caught exception none.
TEST(FCrashLog, CaughtExceptionsAreRecordedAndFaultsAreToldAtTheNextStart) {
    TemporaryFolder folder;
    const std::string logPath = folder.getPath() + "/Velmorant/storage_crash_child.LOG";
    const auto exitCode = [&](const char* kind) {
        const int status = runChild(kind, folder.getPath());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(exitCode("exception"), 0);
    const Report report = lastReport(contentsOf(logPath));
    EXPECT_EQ(report.exception, "E06D7363 C++ exception: loop step failed");
    EXPECT_EQ(report.header.rfind("CrashChild Version 2.5 - ", 0), 0u) << report.header;
    ASSERT_FALSE(report.stack.empty());
    EXPECT_EQ(functionAt(report.stack.front()), "runCrash") << "the stack starts at the code that caught it";
    EXPECT_EQ(exitCode("unseen"), 11) << "the user was told already";

    EXPECT_TRUE(WIFSIGNALED(runChild("divide", folder.getPath())));
    EXPECT_EQ(exitCode("unseen"), 10);
    EXPECT_EQ(exitCode("unseen"), 11) << "taken once";
}

// What the faulting thread ran, as the program's reader names it in the handler, ends the
// report and stays in the mark for the next start, which reads it without taking the mark.
TEST(FCrashLog, AFaultNamesWhatItsThreadRanInTheReportAndInTheMark) {
    TemporaryFolder folder;
    const std::string logPath = folder.getPath() + "/Velmorant/storage_crash_child.LOG";
    const auto exitCode = [&](const char* kind) {
        const int status = runChild(kind, folder.getPath());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(exitCode("peek"), 22) << "no report yet";
    EXPECT_TRUE(WIFSIGNALED(runChild("divide", folder.getPath())));
    EXPECT_EQ(exitCode("peek"), 21) << "a fault of a thread that ran nothing named";
    EXPECT_EQ(exitCode("unseen"), 10);
    const int status = runChild("running-null", folder.getPath());
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const Report report = lastReport(contentsOf(logPath));
    EXPECT_EQ(report.exception, "C0000005 ACCESS_VIOLATION");
    const std::string ending = "\nRunning: Fixture Plug-in\n";
    ASSERT_GE(report.text.size(), ending.size());
    EXPECT_EQ(report.text.substr(report.text.size() - ending.size()), ending) << report.text;
    EXPECT_EQ(exitCode("peek"), 20) << "the mark holds the name and the id, spaces kept";
    EXPECT_EQ(exitCode("peek"), 20) << "peeking leaves the mark";
    EXPECT_EQ(exitCode("unseen"), 10);
    EXPECT_EQ(exitCode("peek"), 22);
}

// A fault the filter takes back is no crash: no report, no mark, and the process goes on.
TEST(FCrashLog, AFaultTheFilterTakesBackLeavesNoReport) {
    TemporaryFolder folder;
    const std::string logPath = folder.getPath() + "/Velmorant/storage_crash_child.LOG";
    const int status = runChild("filtered-null", folder.getPath());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 30);
    EXPECT_FALSE(std::filesystem::exists(logPath));
    EXPECT_FALSE(std::filesystem::exists(logPath + FCrashLog::unseenSuffix));
}

// A log that exists with a wider mode, made by hand or by an older version,
// is made private when a report is written to it.
TEST(FCrashLog, AReportMakesAnExistingLogPrivate) {
    TemporaryFolder folder;
    const std::string logFolder = folder.getPath() + "/Velmorant";
    const std::string logPath = logFolder + "/storage_crash_child.LOG";
    ASSERT_EQ(mkdir(logFolder.c_str(), 0700), 0);
    for (const char* kind : { "exception", "divide" }) {
        SCOPED_TRACE(kind);
        writeFile(logPath, "an older report\n");
        ASSERT_EQ(chmod(logPath.c_str(), 0644), 0);
        runChild(kind, folder.getPath());
        struct stat info { };
        ASSERT_EQ(stat(logPath.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(contentsOf(logPath).rfind("an older report\n", 0), 0u) << "reports are appended";
    }
}
