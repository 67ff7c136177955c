#include "devices/PMixerView.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PMixerDevice.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"

TARVEX_DEFINE_CLASS(PMixerView, UView, 0)

PMixerView::PMixerView(const URect& frame, PMixerDevice* mixer) : UView(frame, "Mixer"), device(mixer) {
    if (device != nullptr) device->addDependent(this);
    auto* row = new URowColumn(URect(0, 0, frame.getWidth() - rowInset, frame.getHeight() - rowInset), "Strips",
                               URowColumn::layoutRow);
    auto* scroller =
        new UScrollView(URect(0, 0, frame.getWidth(), frame.getHeight()), UScrollView::horizontalBarFlag, row);
    scroller->setAutosizeFlags(UView::AutosizeMask);
    scroller->setScrollUnits(horizontalScrollStep, verticalScrollStep);
    addSubview(scroller);
    strips.attach(row, scroller, this);
}

PMixerView::~PMixerView() {
    strips.forgetAll();
    if (device != nullptr) device->removeDependent(this);
}

bool PMixerView::addChannelStrip(PChannel* channel, int position) {
    return strips.insert(channel, position);
}

void PMixerView::removeChannelStrip(PChannel* channel) {
    strips.remove(channel);
}

void PMixerView::update(CmObject* sender, FChangeMessage message) {
    if (device != nullptr && sender == device) {
        for (int i = 0; i < device->getNumChannels(); ++i) {
            PChannel* channel = device->getChannel(i);
            if (strips.indexOf(channel) < 0) addChannelStrip(channel, i);
        }
        strips.layOut();
        return fit();
    }
    if (const int shown = strips.indexOf(sender); message == PChannel::goingAwayMessage && shown >= 0) {
        removeChannelStrip(strips.getChannel(shown));
        strips.layOut();
        return fit();
    }
    UView::update(sender, message);
}
