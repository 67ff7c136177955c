#include "media/PUnsupportedMedia.h"

#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "gui/windows/UDeferredAlerts.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolInteraction.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdio>

UTranslationRecord PUnsupportedMedia::refusedText { "Error: Medium type not supported or invalid medium!" };

namespace {

// The names the open batches refused; the pool imports on the GUI thread only.
int batches { 0 };
std::vector<std::string> refusedNames;

std::string nameOf(const PMediaDescriptor* medium) {
    const FNPath* file = medium != nullptr ? PMediaDescriptor::nativeFileOf(medium) : nullptr;
    return file != nullptr ? file->getNameText().getChars() : std::string();
}

void tell(const std::vector<std::string>& names) {
    PPoolInteraction* user = PPoolInteraction::current();
    if (user == nullptr) return;
    user->ask(PUnsupportedMedia::textFor(names).c_str(), getTranslatedString(&PPoolInteraction::cancelButton));
}

}  // namespace

PUnsupportedMedia::PUnsupportedMedia() {
    ++batches;
}

PUnsupportedMedia::~PUnsupportedMedia() {
    if (--batches > 0 || refusedNames.empty()) return;
    std::vector<std::string> names;
    names.swap(refusedNames);
    tell(names);
}

void PUnsupportedMedia::refuse(const PMediaDescriptor* medium) {
    refuse(nameOf(medium));
}

void PUnsupportedMedia::refuse(const std::string& name) {
    if (batches > 0) {
        if (std::find(refusedNames.begin(), refusedNames.end(), name) == refusedNames.end())
            refusedNames.push_back(name);
        return;
    }
    tell({ name });
}

std::string PUnsupportedMedia::textFor(const std::vector<std::string>& names) {
    std::string text = getTranslatedString(&refusedText);
    const std::size_t shown = std::min(names.size(), namedMost);
    for (std::size_t i = 0; i < shown; ++i)
        if (!names[i].empty()) text += "\n\"" + names[i] + "\"";
    if (names.size() > shown) {
        char more[128];
        std::snprintf(more, sizeof more, getTranslatedString(&UDeferredAlerts::moreText),
                      static_cast<int>(names.size() - shown));
        text += "\n";
        text += more;
    }
    return text;
}
