#include "mixerwindows/JQOutputWindow.h"

#include "collect/CmArray.h"
#include "collect/FClass.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/UFrame.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/JQOutputStrip.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"

TARVEX_DEFINE_CLASS(JQOutputWindow, GEditor, 0)

namespace {

const URect outputOpeningFrame(200, 200, 500, 556);
constexpr std::uint32_t horizontalBarOnly { 1 };
constexpr std::int32_t frameLineStyle { 1 };

int scrollBarThickness() {
    UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(JQOutputWindow::scrollBarMetric) : 0;
}

}  // namespace

CmObject* JQOutputWindow::open(ZSPMixerDevice* device) {
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* existing = desktop->findWindow(classRecord()->getName(), nullptr)) {
            existing->select();
            return existing;
        }
    return new JQOutputWindow(device);
}

JQOutputWindow::JQOutputWindow(ZSPMixerDevice* device) : GEditor(outputOpeningFrame, windowStyle), mixer(device) {
    if (mixer == nullptr) return;
    setTitle(windowTitle);
    setBackgroundBrush(UBrush(backgroundColour));
    busses = ZSPHostLink::current().countOutputPorts() / 2;
    const int w = JQOutputStrip::width;
    const int bar = scrollBarThickness();
    URect limits;
    if (busses > fixedBusses) {
        auto* content = new UView(URect(0, 0, busses * w, stripHeight), "");
        auto* scroller =
            new UScrollView(URect(0, 0, getClientRect().getWidth(), rowHeight), horizontalBarOnly, content);
        scroller->setAutosizeFlags(UView::AutosizeMask);
        addSubview(scroller);
        addStrips(content, stripHeight);
        limits = URect(w, stripHeight + bar, busses * w, stripHeight + bar);
    } else if (busses > 0) {
        addSubview(new UFrame(URect(0, stripHeight, busses * w, stripHeight), frameLineStyle, nullptr));
        addStrips(this, stripHeight + bar);
        limits = URect(busses * w, stripHeight, busses * w, stripHeight);
    }
    mixer->addDependent(this);
    mixer->enableOutputMeters(true);
    if (busses == 0) return;
    setSizeLimits(limits);
    setZoomRect(URect(0, 0, UDesktop::getScreenRect().right - limits.left, limits.bottom - limits.top));
    if (busses <= fixedBusses) setSize(UPoint(busses * w, stripHeight));
    show();
}

JQOutputWindow::~JQOutputWindow() {
    if (mixer == nullptr) return;
    mixer->removeDependent(this);
    mixer->enableOutputMeters(false);
}

void JQOutputWindow::update(CmObject* sender, FChangeMessage message) {
    if (sender == mixer && message == ZSPMixerDevice::speakersChangedMessage) return refreshStrips();
    GEditor::update(sender, message);
}

void JQOutputWindow::addStrips(UView* into, int height) {
    for (int i = 0; i < busses; ++i) {
        const int x = i * JQOutputStrip::width;
        into->addSubview(new JQOutputStrip(URect(x, 0, x + JQOutputStrip::width, height), mixer, 2 * i));
    }
}

void JQOutputWindow::refreshStrips() {
    CmArray strips;
    collectSubviewsOfClass(JQOutputStrip::classRecord()->getName(), &strips);
    for (int i = 0; i < strips.getCount(); ++i) static_cast<JQOutputStrip*>(strips.at(i))->showSpeakerNames();
}
