#include "audio/editors/PProcessHistoryDef.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioEditData.h"
#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/geometry/URect.h"
#include "gui/resources/UBitmap.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cstdio>

UBitmap* PProcessHistoryDef::cannotModifyIcon { nullptr };
UBitmap* PProcessHistoryDef::cannotRemoveIcon { nullptr };

namespace {

constexpr std::int32_t submitMessage { 2000 };
constexpr int iconDrawMode { 3 };

std::string numberText(std::int64_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number));
    return text;
}

}  // namespace

PAudioEditData* PProcessHistoryDef::entry(int row) const {
    return clip && row >= 0 && row < clip->getEditCount() ? clip->getEditEntry(row) : nullptr;
}

// Samples and bars are shown as sample numbers, counted from 1 for positions.
std::string PProcessHistoryDef::framesText(std::int64_t frames, std::int64_t first) {
    TGTransport* transport = TGTransport::get();
    const int kind = transport ? transport->getDisplayDomain().getKind() : TTimeDomain::samples;
    if (kind == TTimeDomain::samples || kind == TTimeDomain::musical) return numberText(frames + first);
    const TTime samples(TTimeDomain::samples, transport->getSampleRate(), static_cast<double>(frames));
    const TTime shown(transport->getDisplayDomain(), samples);
    CmText text;
    TTimeValue(shown, false).toString(text);
    return text.getChars();
}

std::string PProcessHistoryDef::cellText(int columnId, int row) const {
    const PAudioEditData* data = entry(row);
    if (!data) return "";
    switch (columnId) {
    case numberColumn: return numberText(row + 1);
    case actionColumn: return data->getName().getChars();
    case startColumn: return framesText(data->getPosition(), 1);
    case lengthColumn: return framesText(data->getResultLength(false), 0);
    default: return "";
    }
}

bool PProcessHistoryDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    URect text = cell;
    text.left += textInset;
    if (columnId == statusColumn) {
        if (const PAudioEditData* data = entry(row)) drawStatus(port, text, data);
        return true;
    }
    port->drawTextInRect(cellText(columnId, row).c_str(), text, UPhysicalDrawDevice::alignLeft, 0);
    return true;
}

void PProcessHistoryDef::drawStatus(UDrawPort* port, const URect& cell, const PAudioEditData* data) const {
    int x = cell.left;
    const auto drawIcon = [&](UBitmap* icon) {
        const int top = cell.top + (cell.getHeight() - icon->getHeight()) / 2;
        port->drawBitmapAt(icon, UPoint(x, top), iconDrawMode);
        x += icon->getWidth() + iconGap;
    };
    if (!clip->canModifyEdit(data) && cannotModifyIcon) drawIcon(cannotModifyIcon);
    if (!clip->canRemoveEdit(data) && cannotRemoveIcon) drawIcon(cannotRemoveIcon);
}

bool PProcessHistoryDef::cellClicked(UDrawPort*, const URect&, int, int row, bool byKeyboard) {
    if (byKeyboard) return false;
    sendSelection(row);
    return true;
}

bool PProcessHistoryDef::sendSelection(int row) const {
    const PAudioEditData* data = entry(row);
    UDesktop* desktop = UDesktop::get();
    if (!data || !desktop) return false;
    FSharedHolder<GAction> action(new GAction("Edit", selectName));
    action->addIntAttribute(startFrameAttribute, static_cast<std::intptr_t>(data->getPosition()));
    action->addIntAttribute(numFramesAttribute,
                            static_cast<std::intptr_t>(std::max<std::int64_t>(0, data->getResultLength(false))));
    action->addObjectAttribute(clipAttribute, clip, true);
    FSharedHolder<FMessage> message(new FMessage(submitMessage));
    message->addObjectAttribute(GAction::actionAttribute, action.get(), false);
    for (UWindow* window : desktop->getAllWindows())
        if (window->isKindOf(editorClassName)) window->handleMessage(message.get());
    return true;
}
