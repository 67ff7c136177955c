#include "project/PMidiFileImport.h"

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "midi/MMidiFilter.h"
#include "project/PProjectInteraction.h"
#include "project/PProjectProgressTarget.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <string>

UTranslationRecord PMidiFileImport::progressTitle { "Import MIDI" };
UTranslationRecord PMidiFileImport::invalidFileText { "Invalid MIDI file \"%s\" !" };

namespace {

// The text with its "%s" replaced by the name.
std::string withName(const char* format, const char* name) {
    std::string text(format);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

}  // namespace

PMidiFileImport::Result PMidiFileImport::importFile(MRoot* root, FNPath* path, bool merge) {
    FFileSystem* files = FFileSystem::getCurrent();
    FFileStream* file = files && path ? files->openFile(path, FFileStream::readAccess) : nullptr;
    if (!file) return Result::unopened;
    const CmText name = path->getNameText();
    const char* shownName = name.getChars() ? name.getChars() : "";
    PProjectProgressTarget progress(getTranslatedString(&progressTitle), shownName);
    const FSharedHolder<MMidiFilter> filter(new MMidiFilter());
    filter->setOptions(merge ? MMidiFilter::mergeOption : 0);
    filter->setStream(file);
    filter->setProgress(&progress);
    const bool read = filter->read(root);
    filter->setStream(nullptr);
    files->closeFile(file);
    if (filter->wasAborted()) return Result::aborted;
    if (!read) {
        PProjectInteraction::alert(withName(getTranslatedString(&invalidFileText), shownName).c_str());
        return Result::refused;
    }
    return Result::imported;
}
