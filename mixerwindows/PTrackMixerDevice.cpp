#include "mixerwindows/PTrackMixerDevice.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/PTrackMixerWindow.h"

TARVEX_DEFINE_CLASS(PTrackMixerDevice, PMixerDevice, 0)

bool PTrackMixerDevice::insertChannel(PChannel* channel, int index) {
    if (channel == nullptr) return false;
    channel->retain();
    if (PMixerDevice::insertChannel(channel, index)) return true;
    channel->release();
    return false;
}

CmObject* PTrackMixerDevice::openWindow(int kind) {
    if (kind != mixerWindowKind) return nullptr;
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* open = desktop->findWindow(PTrackMixerWindow::classRecord()->getName(), this)) {
            open->select();
            return open;
        }
    auto* window = new PTrackMixerWindow(this);
    window->show();
    return window;
}
