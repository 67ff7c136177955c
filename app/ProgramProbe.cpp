#include "app/ProgramProbe.h"

#include "gui/windows/UWindowReport.h"
#include "platform/win/WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* viewsQuestion = "views ";
constexpr const char* endLine = "end\n";

}  // namespace

ProgramProbe::ProgramProbe(win::WindowSystem& system) : channel(system) {
    const char* path = std::getenv(socketVariable);
    if (!path || !*path) return;
    std::string error;
    if (!channel.open(
            path, [&system](const std::string& question) { return answer(system, question); }, error))
        std::fprintf(stderr, "tarvex: no probe: %s\n", error.c_str());
}

// Every answer ends with the line "end", so that the test tells a whole answer, even an
// empty one, from one cut short.
std::string ProgramProbe::answer(win::WindowSystem& system, const std::string& question) {
    if (question == "windows") return system.describeWindows() + UWindowReport::describeWindows() + endLine;
    if (question.rfind(viewsQuestion, 0) == 0) {
        const char* number = question.c_str() + std::char_traits<char>::length(viewsQuestion);
        char* end = nullptr;
        const unsigned long handle = std::strtoul(number, &end, 10);
        if (end != number && *end == '\0')
            return UWindowReport::describeViews(static_cast<std::uint32_t>(handle)) + endLine;
    }
    return std::string("unknown question\n") + endLine;
}
