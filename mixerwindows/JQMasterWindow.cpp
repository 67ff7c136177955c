#include "mixerwindows/JQMasterWindow.h"

#include "collect/FClass.h"
#include "gui/geometry/UPoint.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/JQMasterStrip.h"
#include "mixerwindows/JQMultiOutputView.h"
#include "storage/FDefaultPool.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

TARVEX_DEFINE_CLASS(JQMasterWindow, GEditor, 0)

namespace {

constexpr int stereoSpeakers { 2 };

}  // namespace

CmObject* JQMasterWindow::open(ZSPMixerDevice* device) {
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* existing = desktop->findWindow(classRecord()->getName(), nullptr)) {
            existing->select();
            return existing;
        }
    auto* window = new JQMasterWindow(device);
    if (device != nullptr) window->show();
    return window;
}

JQMasterWindow::JQMasterWindow(ZSPMixerDevice* device)
    : GEditor(URect(200, 200, 500, 556), windowStyle), mixer(device) {
    if (mixer == nullptr) return;
    setTitle(windowTitle);
    mixer->addDependent(this);
    // The output meters are read while a master window or master section shows them.
    mixer->enableOutputMeters(true);
    layout();
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (auto* location = dynamic_cast<UPoint*>(pool->getObject(defaultsSection, locationKey, "UPoint")))
            setLocation(*location);
}

JQMasterWindow::~JQMasterWindow() {
    if (mixer == nullptr) return;
    mixer->removeDependent(this);
    mixer->enableOutputMeters(false);
}

void JQMasterWindow::update(CmObject* sender, FChangeMessage message) {
    if (sender == mixer && message == ZSPMixerDevice::speakersChangedMessage) return layout();
    GEditor::update(sender, message);
}

void JQMasterWindow::layout() {
    if (content != nullptr) {
        removeSubview(content);
        content->release();
        content = nullptr;
    }
    if (mixer == nullptr) return;
    if (mixer->getMasterOutputs().getSpeakerArrangement().getSpeakerCount() > stereoSpeakers)
        content = new JQMultiOutputView(mixer);
    else
        content = new JQMasterStrip(mixer);
    const int width = content->getFrame().getWidth();
    const int height = content->getFrame().getHeight();
    content->setFrame(URect(0, 0, width, height), true);
    addSubview(content);
    setSizeLimits(URect(width, height, width, height));
    const URect frame = getFrame();
    const URect client = getClientRect();
    setFrame(URect(frame.left, frame.top, frame.left + width + frame.getWidth() - client.getWidth(),
                   frame.top + height + frame.getHeight() - client.getHeight()),
             true);
}
