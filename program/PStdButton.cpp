#include "program/PStdButton.h"

#include "collect/FClass.h"
#include "gui/resources/UBitmap.h"
#include "program/ProgramBitmaps.h"

TARVEX_DEFINE_CLASS(PStdButton, UIconSwitch, 0)

namespace {

struct KindEntry {
    int iconId;
    UTranslationRecord help;
};

KindEntry kinds[] = {
    { 19731, { "Open Pool" } },
    { 19712, { "Open Marker" } },
    { 19729, { "Open Browser" } },
    { 19729, { "Open Trackmixer" } },
    { 19713, { "Show Info" } },
    { 19734, { "Solo Editor" } },
    { 19733, { "Snap" } },
    { 19732, { "Snap to Zero Crossing" } },
    { 19710, { "Loop Marker" } },
    { 19724, { "Show Hitpoints" } },
    { 19719, { "Pitch Detection" } },
    { 19721, { "Show Regions" } },
    { 19725, { "Show Audio Event" } },
    { 19717, { "Play" } },
    { 19716, { "Loop" } },
    { 19708, { "Autoscroll" } },
};

KindEntry* entryOf(std::int32_t kind) {
    const std::int32_t index = kind - PStdButton::openPool;
    return index >= 0 && index < static_cast<std::int32_t>(std::size(kinds)) ? &kinds[index] : nullptr;
}

UBitmap* iconOf(std::int32_t kind) {
    const KindEntry* entry = entryOf(kind);
    if (!entry) return nullptr;
    // The trackmixer button has a copy of its own.
    if (kind == PStdButton::openTrackmixer) return ProgramBitmaps::getIconCopy(entry->iconId);
    return ProgramBitmaps::getIcon(entry->iconId);
}

UBitmap* frameFor(std::uint16_t mode) {
    return PStdButton::usesAlternativeFrame(mode) ? ProgramBitmaps::getAlternativeFrame()
                                                  : ProgramBitmaps::getStandardFrame();
}

URect frameAt(int left) {
    return URect(left, 0, left + PStdButton::getStandardWidth(), PStdButton::getStandardHeight());
}

}  // namespace

PStdButton::PStdButton(int left, std::int32_t kind, CmObject* target, std::uint16_t mode, const char* helpText)
    : UIconSwitch(frameAt(left), frameFor(mode), iconOf(kind), mode) {
    describe(kind, helpText);
    setClient(target, kind);
}

PStdButton::PStdButton(int left, std::int32_t kind, UValue* value, std::uint16_t mode, const char* helpText)
    : UIconSwitch(frameAt(left), frameFor(mode), iconOf(kind), mode, value) {
    describe(kind, helpText);
    setTag(kind);
}

void PStdButton::describe(std::int32_t kind, const char* helpText) {
    UTranslationRecord* help = helpTextOf(kind);
    const char* text = helpText ? helpText : help ? getTranslatedString(help) : nullptr;
    if (!text) return;
    setTooltip(text);
    setTitle(text);
}

int PStdButton::getStandardWidth() {
    UBitmap* frame = ProgramBitmaps::getStandardFrame();
    return frame ? frame->getWidth() : defaultWidth;
}

int PStdButton::getStandardHeight() {
    UBitmap* frame = ProgramBitmaps::getStandardFrame();
    return frame ? frame->getHeight() / ProgramBitmaps::frameStates : defaultHeight;
}

int PStdButton::iconIdOf(std::int32_t kind) {
    const KindEntry* entry = entryOf(kind);
    return entry ? entry->iconId : 0;
}

UTranslationRecord* PStdButton::helpTextOf(std::int32_t kind) {
    KindEntry* entry = entryOf(kind);
    return entry ? &entry->help : nullptr;
}

bool PStdButton::usesAlternativeFrame(std::uint16_t mode) {
    const int low = mode & 0xFF;
    for (const int alternative : alternativeModes)
        if (low == alternative) return true;
    return false;
}
