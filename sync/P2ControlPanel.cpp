#include "sync/P2ControlPanel.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UValue.h"
#include "sync/P2Master.h"

#include <string>

TARVEX_DEFINE_CLASS(P2ControlPanel, UPanel, 0)

namespace {

constexpr std::uint32_t p2PanelStyle { 8402 };
constexpr int statusWidth { 120 };
constexpr int statusHeight { 20 };
constexpr int autoEditWidth { 70 };

UBitmap* p2SwitchBitmap { nullptr };
const FInitializer p2PanelHook(&P2ControlPanel::loadSwitchBitmap, P2ControlPanel::hookName);
const FTerminator p2PanelEnd(&P2ControlPanel::releaseSwitchBitmap, P2ControlPanel::hookName);

}  // namespace

bool P2ControlPanel::loadSwitchBitmap() {
    if (p2SwitchBitmap) return true;
    auto* bitmap = new UBitmapResource(switchBitmapId, nullptr);
    if (bitmap->getHandle()) {
        p2SwitchBitmap = bitmap;
    } else {
        bitmap->release();
    }
    return true;
}

bool P2ControlPanel::releaseSwitchBitmap() {
    if (p2SwitchBitmap) p2SwitchBitmap->release();
    p2SwitchBitmap = nullptr;
    return true;
}

UBitmap* P2ControlPanel::getSwitchBitmap() {
    return p2SwitchBitmap;
}

P2ControlPanel::P2ControlPanel(P2Master* device)
    : UPanel(URect(200, 200, 400, 400), p2PanelStyle, device ? device->getNameText().getChars() : ""), device(device) {
    if (device) device->addPanel(this);
    build();
}

P2ControlPanel::~P2ControlPanel() {
    if (device) device->removePanel(this);
}

void P2ControlPanel::build() {
    while (UView* view = getFirstSubview()) {
        removeSubview(view);
        view->release();
    }
    const UScheme* scheme = UScheme::getCurrent();
    const int width = scheme ? scheme->getMetric(2) : statusWidth;
    const int height = scheme ? scheme->getMetric(1) : statusHeight;
    const int margin = scheme ? scheme->getMetric(0) : 4;
    // Bound to the device's status value, so a recognised model or "Offline" shows at once.
    auto* status = new UTextDisplay(URect(edge, edge, edge + width, edge + height), 0,
                                    device ? device->getParameter(P2Master::statusParameter) : nullptr, nullptr);
    addSubview(status);
    auto* autoEdit =
        new UTextButton(URect(edge + width + margin, edge, edge + width + margin + autoEditWidth, edge + height), 0,
                        nullptr, "AutoEdit");
    autoEdit->setClient(this, autoEditTag);
    addSubview(autoEdit);
    buildTrackSwitches(edge, switchesTop, device ? device->getTrackCount() : 0);
    sizeToFitSubviews(edge, edge);
}

void P2ControlPanel::buildTrackSwitches(int left, int top, int count) {
    int x = left;
    int y = top;
    for (int track = 0; track < count; ++track) {
        auto* trackSwitch = new UTextSwitch(URect(x, y, x + switchSize, y + switchSize), p2SwitchBitmap,
                                            std::to_string(track + 1).c_str(), 0);
        trackSwitch->setClient(this, firstTrackTag + track);
        if (device && device->isTrackArmed(track)) trackSwitch->getValueObject()->setValue(1);
        addSubview(trackSwitch);
        if ((track + 1) % switchesPerRow == 0) {
            x = left;
            y += switchSize + switchGap;
        } else {
            x += switchSize + switchGap;
        }
    }
}

void P2ControlPanel::update(CmObject* sender, FChangeMessage message) {
    const auto* value = dynamic_cast<UValue*>(sender);
    if (!value || !device) return UPanel::update(sender, message);
    const std::int32_t tag = value->getTag();
    if (tag >= firstTrackTag && tag <= lastTrackTag) device->setTrackArmed(tag - firstTrackTag, value->getValue() != 0);
    if (tag == autoEditTag && value->getValue() != 0) device->autoEdit();
}
