#include "automation/MAutomation.h"

#include "automation/MAutomationTrack.h"
#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "transport/TGTransport.h"

TARVEX_DEFINE_CLASS(MAutomation, PAutomation, 0)

void MAutomation::controllerRemoved(PController* removed) {
    if (removed != getController()) return;
    PAutomation::controllerRemoved(removed);
    if (track) track->clearChannel();
}

namespace {

constexpr int recordWhileStopped { UController::shiftBit | UController::altBit };

bool recordingAllowed() {
    const TGTransport* transport = TGTransport::get();
    if (transport != nullptr && transport->getRunState() >= TGTransport::starting) return true;
    UController* controller = UController::get();
    return controller != nullptr && controller->pollModifiers() == recordWhileStopped;
}

}  // namespace

void MAutomation::setWrite(bool on) {
    PAutomation::setWrite(on);
    if (track) track->setWriting(true);
}

void MAutomation::setRead(bool on) {
    PAutomation::setRead(on);
    if (track) track->relocate();
}

void MAutomation::recordValue(double time, std::int32_t tag, float value, bool touching) {
    if (!track) return;
    if (getWrite() && recordingAllowed()) return track->recordValue(time, tag, value, touching);
    // A parameter without points keeps the value last reported, so that the first point
    // written later knows what was heard before it.
    if (track->hasParameterData(tag)) return;
    if (track->findParameter(tag) < 0) track->addParameter(tag, value);
    track->setParameterValue(tag, value);
}

void MAutomation::playRange(double, double to) {
    if (track) track->playDue(to);
}
