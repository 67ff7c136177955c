#include "app/ProgramProbe.h"

#include "gui/windows/UWindowReport.h"
#include "platform/win/MenuLoop.h"
#include "platform/win/WindowSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* viewsQuestion = "views ";
constexpr const char* menuBarQuestion = "menubar ";
constexpr const char* endLine = "end\n";

// The number after the question's word; false when there is none.
bool handleAfter(const std::string& question, const char* word, std::uint32_t& handle) {
    if (question.rfind(word, 0) != 0) return false;
    const char* number = question.c_str() + std::char_traits<char>::length(word);
    char* end = nullptr;
    handle = static_cast<std::uint32_t>(std::strtoul(number, &end, 10));
    return end != number && *end == '\0';
}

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
    std::uint32_t handle = 0;
    if (handleAfter(question, viewsQuestion, handle)) return UWindowReport::describeViews(handle) + endLine;
    if (question == "menu") return system.describeMenu(win::MenuLoop::trackedMenu()) + endLine;
    if (handleAfter(question, menuBarQuestion, handle))
        return system.describeMenu(system.getMenu(win::WindowHandle { handle })) + endLine;
    return std::string("unknown question\n") + endLine;
}
