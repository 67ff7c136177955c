#include "mixerwindows/ZSPPerformanceWindow.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/USwitch.h"
#include "gui/resources/UBitmap.h"
#include "gui/views/UImage.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQStripStyles.h"
#include "zspmixer/ZSPMixerDevice.h"

TARVEX_DEFINE_CLASS(ZSPPerformanceWindow, UPanel, 0)

namespace {

using B = JQMixerBitmaps;

UTranslationRecord performanceTitle { ZSPPerformanceWindow::windowTitle };

struct PerformanceRow {
    URect meter;
    int load;
    URect lamp;
    int overload;
};
// Processing above, disk below.
const PerformanceRow performanceRows[] {
    { URect(43, 8, 43 + 169, 8 + 13), ZSPMixerDevice::loadATag, URect(218, 9, 218 + 26, 9 + 12),
      ZSPMixerDevice::overloadLampATag },
    { URect(43, 27, 43 + 169, 27 + 13), ZSPMixerDevice::loadBTag, URect(218, 27, 218 + 26, 27 + 12),
      ZSPMixerDevice::overloadLampBTag },
};
constexpr std::uint32_t performanceMeterFlags { 0 };

}  // namespace

CmObject* ZSPPerformanceWindow::open(ZSPMixerDevice* device) {
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* existing = desktop->findWindow(classRecord()->getName(), nullptr)) {
            existing->select();
            return existing;
        }
    return new ZSPPerformanceWindow(device);
}

ZSPPerformanceWindow::ZSPPerformanceWindow(ZSPMixerDevice* device)
    : UPanel(URect(remembered.x, remembered.y, remembered.x + openingSize, remembered.y + openingSize), windowStyle,
             nullptr),
      mixer(device) {
    if (mixer == nullptr) return;
    UBitmap* background = B::get(B::performanceBackground);
    const UPoint size = background != nullptr ? UPoint(background->getWidth(), background->getHeight())
                                              : UPoint(openingSize, openingSize);
    addSubview(new UImage(URect(0, 0, size.x, size.y), background));
    setSize(size);
    for (const PerformanceRow& row : performanceRows) {
        addSubview(new UBitmapScale(row.meter, mixer->getParameter(row.load), performanceMeterFlags,
                                    B::get(B::performanceBar), background, UPoint(row.meter.left, row.meter.top)));
        addSubview(new USwitch(row.lamp, mixer->getParameter(row.overload), B::get(B::performanceLamp), lampStyle));
    }
    mixer->setLoadMeasurement(true);
    setTitle(getTranslatedString(&performanceTitle));
    show();
}

ZSPPerformanceWindow::~ZSPPerformanceWindow() {
    if (mixer != nullptr) mixer->setLoadMeasurement(false);
}

bool ZSPPerformanceWindow::close() {
    if (isVisible()) getLocation(remembered);
    return UPanel::close();
}
