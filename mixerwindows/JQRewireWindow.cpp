#include "mixerwindows/JQRewireWindow.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "mixerrewire/ZSPReWireDevice.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQRewireRow.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AHostBussesClient.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(JQRewireWindow, GEditor, 0)

namespace {

// Renamed group channels reach every open ReWire window: the busses have one client,
// which this is while a window is open.
class RewireWindowBusses : public AHostBussesClient {
public:
    void add(JQRewireWindow* window) {
        if (windows.empty())
            if (AHostBusses* busses = AHostBusses::global()) {
                busses->setClient(this);
                installedOn = busses;
            }
        windows.push_back(window);
    }
    void remove(JQRewireWindow* window) {
        std::erase(windows, window);
        if (!windows.empty() || installedOn == nullptr) return;
        if (AHostBusses::global() == installedOn) installedOn->setClient(nullptr);
        installedOn = nullptr;
    }

    void portsChanging() override { }
    void portsChanged() override { }
    void graphBussesChanged() override { }
    void routesChanged() override { }
    void channelInputChanged(int) override { }
    void refresh() override { }
    void groupRenamed(int) override {
        for (JQRewireWindow* window : std::vector<JQRewireWindow*>(windows)) window->refreshRows();
    }

private:
    std::vector<JQRewireWindow*> windows;
    AHostBusses* installedOn { nullptr };
};

RewireWindowBusses rewireWindowBusses;

CmObject* makeRewireWindow(ZSPReWireDevice* device) {
    return new JQRewireWindow(device);
}

const FInitializer rewireWindowStartUp(&JQRewireWindow::startUp, JQRewireWindow::startUpHookName);

int rewireScrollBarWidth() {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(JQRewireWindow::scrollBarMetric) : 0;
}

}  // namespace

bool JQRewireWindow::startUp() {
    ZSPReWireDevice::setWindowMaker(&makeRewireWindow);
    return true;
}

JQRewireWindow::JQRewireWindow(ZSPReWireDevice* owner)
    : GEditor(
          URect(openingLeft, openingTop, openingLeft + rowWidth + rewireScrollBarWidth(), openingTop + headerHeight),
          windowStyle),
      device(owner),
      scrollBarWidth(rewireScrollBarWidth()) {
    if (device == nullptr) return;
    setTitle(device->getNameText().getChars());
    device->addDependent(this);
    rewireWindowBusses.add(this);
    build();
    show();
}

JQRewireWindow::~JQRewireWindow() {
    if (device == nullptr) return;
    rewireWindowBusses.remove(this);
    device->removeDependent(this);
}

void JQRewireWindow::build() {
    const int n = device->getChannelCount();
    const int width = rowWidth + scrollBarWidth;
    const int shown = std::min(n, visibleRows);
    addSubview(new UImage(URect(0, 0, rowWidth, headerHeight), JQMixerBitmaps::get(headerBitmap)));
    column = new URowColumn(URect(0, 0, width, rowHeight * n), "", 0);
    for (int i = 0; i < n; ++i)
        column->addSubview(new JQRewireRow(URect(0, rowHeight * i, rowWidth, rowHeight * i + rowHeight), device, i));
    addSubview(new UScrollView(URect(0, headerHeight, width, headerHeight + rowHeight * shown),
                               UScrollView::verticalBarFlag, column));
    setSizeLimits(URect(width, headerHeight, width, headerHeight + rowHeight * n));
    setSize(UPoint(width, headerHeight + rowHeight * shown));
    builtChannels = n;
}

void JQRewireWindow::update(CmObject* sender, FChangeMessage message) {
    if (device != nullptr && sender == device) {
        refreshRows();
        return;
    }
    GEditor::update(sender, message);
}

void JQRewireWindow::refreshRows() {
    if (column == nullptr) return;
    for (UView* view = column->getFirstSubview(); view != nullptr; view = column->getNextSubview(view))
        if (auto* row = dynamic_cast<JQRewireRow*>(view)) row->refresh();
}
