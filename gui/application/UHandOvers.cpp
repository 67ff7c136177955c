#include "gui/application/UHandOvers.h"

#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UNoticeCollector.h"

#include <climits>
#include <cstdlib>

UTranslationRecord UHandOvers::notOpenedText { "These %d files could not be opened:" };
UTranslationRecord UHandOvers::moreFilesText { "and %d more." };

namespace {

std::string withCount(UTranslationRecord& record, std::size_t count) {
    std::string text = getTranslatedString(&record);
    if (const std::size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(count));
    return text;
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The refusal in one line that names the file: the first line of its first notice.
std::string lineFor(const std::string& name, const std::vector<std::string>& notices) {
    const std::string first = notices.front().substr(0, notices.front().find('\n'));
    return first.find(name) == std::string::npos ? name + ": " + first : first;
}

}  // namespace

void UHandOvers::open(const std::string& path, UApplication* application, std::uint32_t now) {
    // The long form of an existing path, as the command line of a first start has it.
    std::string text = path;
    char resolved[PATH_MAX + 1] {};
    if (realpath(text.c_str(), resolved) != nullptr) text = resolved;
    UNoticeCollector notices;
    auto* handed = new FMessage(UController::commandLineMessage);
    handed->addObjectAttribute(UController::commandLineAttribute, new CmString(text.c_str()), true);
    application->handleMessage(handed);
    handed->release();
    lastOpen = now;
    if (notices.isEmpty()) return;
    if (refused == 0) burstStart = now;
    ++refused;
    if (listed.size() < listedFiles) listed.push_back({ nameOf(text), notices.getNotices() });
}

bool UHandOvers::sayRefusals(std::uint32_t now) {
    if (refused == 0 || (now - lastOpen < quietPeriod && now - burstStart < longestBurst)) return false;
    const std::string text = summary();
    const std::size_t count = refused;
    const std::vector<Refusal> said = std::move(listed);
    listed.clear();
    refused = 0;
    // Several refusals are one alert; a single file's are its own, as it showed them.
    if (count > 1) {
        UAlert::show(text.c_str());
    } else {
        for (const std::string& notice : said.front().notices) UAlert::show(notice.c_str());
    }
    return true;
}

std::string UHandOvers::summary() const {
    std::string text = withCount(notOpenedText, refused);
    for (const Refusal& refusal : listed) text += "\n" + lineFor(refusal.name, refusal.notices);
    if (refused > listed.size()) text += "\n" + withCount(moreFilesText, refused - listed.size());
    return text;
}
