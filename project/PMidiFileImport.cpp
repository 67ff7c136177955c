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
UTranslationRecord PMidiFileImport::notMidiFileText { "It does not begin with the header of a MIDI file." };
UTranslationRecord PMidiFileImport::damagedHeaderText { "Its header is damaged or cut short." };
UTranslationRecord PMidiFileImport::zeroDivisionText { "Its time division of 0 ticks gives no time to its events." };
UTranslationRecord PMidiFileImport::unknownFrameRateText {
    "Its SMPTE time division has a frame rate other than 24, 25, 29.97 and 30 frames per second."
};
UTranslationRecord PMidiFileImport::damagedEndText {
    "The MIDI file \"%s\" is damaged towards its end: what comes before the damage was imported, the rest is lost."
};

namespace {

// The text with its "%s" replaced by the name.
std::string withName(const char* format, const char* name) {
    std::string text(format);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// The line that says why the file was refused; none for a reason the user cannot act on.
UTranslationRecord* reasonText(MidiFileRefusal refusal) {
    switch (refusal) {
    case MidiFileRefusal::notMidiFile: return &PMidiFileImport::notMidiFileText;
    case MidiFileRefusal::damagedHeader: return &PMidiFileImport::damagedHeaderText;
    case MidiFileRefusal::zeroDivision: return &PMidiFileImport::zeroDivisionText;
    case MidiFileRefusal::unknownFrameRate: return &PMidiFileImport::unknownFrameRateText;
    default: return nullptr;
    }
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
        std::string text = withName(getTranslatedString(&invalidFileText), shownName);
        if (UTranslationRecord* reason = reasonText(filter->getRefusal()))
            text.append("\n").append(getTranslatedString(reason));
        PProjectInteraction::alert(text.c_str());
        return Result::refused;
    }
    if (filter->wasDamaged())
        PProjectInteraction::alert(withName(getTranslatedString(&damagedEndText), shownName).c_str());
    return Result::imported;
}
