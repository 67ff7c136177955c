#include "zspmixer/ZSPSpeakerListDef.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "zspmixer/ZSPMultiChannelSetup.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(ZSPSpeakerListDef, UMatrixDef, 0)

namespace {

CmText number(int value) {
    char text[16] {};
    std::snprintf(text, sizeof text, "%d", value);
    return CmText(text);
}

}  // namespace

int ZSPSpeakerListDef::editTagOf(int columnId) {
    switch (columnId) {
    case labelColumn: return ZSPMultiChannelSetup::labelTag;
    case nameColumn: return ZSPMultiChannelSetup::nameTag;
    case azimuthColumn: return ZSPMultiChannelSetup::azimuthTag;
    case radiusColumn: return ZSPMultiChannelSetup::radiusTag;
    default: return 0;
    }
}

CmText ZSPSpeakerListDef::cellText(int columnId, int row) const {
    const ZSPSpeakerProperties* speaker = dialog ? dialog->getArrangement()->getSpeaker(row) : nullptr;
    if (!speaker) return CmText();
    switch (columnId) {
    case numberColumn: return number(row + 1);
    case labelColumn: return speaker->getShortName();
    case nameColumn: return speaker->getName();
    case azimuthColumn: return ZSPMultiChannelSetup::azimuthText(*speaker);
    case outputColumn: return number(dialog->outputPortOf(row) + 1);
    case radiusColumn: return ZSPMultiChannelSetup::radiusText(speaker->getRadius());
    default: return CmText();
    }
}

bool ZSPSpeakerListDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    port->drawTextInRect(cellText(columnId, row).getChars(), cell, UPhysicalDrawDevice::alignLeft, textInset);
    return true;
}

bool ZSPSpeakerListDef::cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool) {
    const int tag = editTagOf(columnId);
    if (!dialog || tag == 0 || !dialog->getArrangement()->getSpeaker(row)) return false;
    dialog->beginEdit(row, tag, cell, cellText(columnId, row).getChars());
    return true;
}
