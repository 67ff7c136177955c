#include "mixerwindows/JQInputWindow.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/views/UImage.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/JQInputRow.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspmixer/ZSPMixerDevice.h"

TARVEX_DEFINE_CLASS(JQInputWindow, GEditor, 0)

namespace {

using B = JQMixerBitmaps;

UTranslationRecord JQInputWindowTitle { JQInputWindow::windowTitle };
UTranslationRecord JQInputWindowNoInputs { JQInputWindow::noInputsText };

const FInitializer JQInputWindowStartUp(&JQInputWindow::startUp, JQInputWindow::hookName);
const FTerminator JQInputWindowShutDown(&JQInputWindow::shutDown, JQInputWindow::hookName);

constexpr int JQInputWindowLeft { 100 };
constexpr int JQInputWindowTop { 100 };
constexpr int JQInputWindowRight { 580 };
constexpr int JQInputWindowBottom { 176 };
constexpr std::uint32_t JQInputWindowFollowEdges { 0xF00 };

int JQInputWindowPorts() {
    const AHostBusses* busses = AHostBusses::global();
    return busses != nullptr ? busses->getInputPortCount() : 0;
}

}  // namespace

bool JQInputWindow::startUp() {
    ZSPMixerDevice::setInputsWindowMaker(&JQInputWindow::open, &JQInputWindow::rebuildOpen);
    return true;
}

bool JQInputWindow::shutDown() {
    ZSPMixerDevice::setInputsWindowMaker(nullptr);
    return true;
}

CmObject* JQInputWindow::open(ZSPMixerDevice*) {
    if (JQInputWindowPorts() == 0) {
        UAlert::show(getTranslatedString(&JQInputWindowNoInputs));
        return nullptr;
    }
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* existing = desktop->findWindow(classRecord()->getName(), nullptr)) {
            existing->select();
            return existing;
        }
    return new JQInputWindow;
}

void JQInputWindow::rebuildOpen() {
    UDesktop* desktop = UDesktop::get();
    if (desktop == nullptr) return;
    if (auto* open = dynamic_cast<JQInputWindow*>(desktop->findWindow(classRecord()->getName(), nullptr))) {
        open->build();
        open->invalidate();
    }
}

JQInputWindow::JQInputWindow()
    : GEditor(URect(JQInputWindowLeft, JQInputWindowTop, JQInputWindowRight, JQInputWindowBottom), windowStyle) {
    setTitle(getTranslatedString(&JQInputWindowTitle));
    build();
    show();
}

void JQInputWindow::build() {
    const int ports = JQInputWindowPorts();
    const int rows = ports / 2;
    while (UView* subview = getFirstSubview()) {
        removeSubview(subview);
        subview->release();
    }
    const UScheme* scheme = UScheme::getCurrent();
    const int scrollBar = scheme != nullptr ? scheme->getMetric(scrollBarMetric) : 0;
    addSubview(new UImage(URect(0, 0, width, headerHeight), B::get(headerBitmap)));
    auto* column = new URowColumn(URect(0, 0, width - scrollBar, rows * rowHeight), "", 0);
    for (int i = 0; i < rows; ++i)
        column->addSubview(new JQInputRow(URect(0, i * rowHeight, width - scrollBar, (i + 1) * rowHeight), 2 * i));
    const URect client = getClientRect();
    auto* scroller = new UScrollView(URect(0, headerHeight, client.getWidth(), client.getHeight()),
                                     UScrollView::verticalBarFlag, column);
    scroller->setScrollUnits(0, rowHeight);
    scroller->setAutosizeFlags(JQInputWindowFollowEdges);
    addSubview(scroller);
    setSizeLimits(URect(width, headerHeight, width, rows * rowHeight + headerHeight));
    setZoomRect(URect(width, headerHeight, width, ports * rowHeight + headerHeight));
    setSize(UPoint(width, rows * rowHeight + headerHeight));
    builtPorts = ports;
}
