#include "audio/MAudioInput.h"

#include "audio/MAudioTrack.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PAudioSegment.h"

#include <cstring>

TARVEX_DEFINE_CLASS(MAudioInput, PInput, 0)

bool MAudioInput::acceptsData(const char* dataClassName) const {
    return dataClassName && std::strcmp(dataClassName, "PAudioSegment") == 0;
}

int MAudioInput::handleMessage(FMessage* message) {
    if (!message) return 0;
    const bool enable = message->isNamed(recordEnableMessage);
    if (!enable && !message->isNamed(recordDisableMessage)) return 0;
    if (track) track->setRecordArmed(enable);
    return 1;
}

bool MAudioInput::pushData(CmObject* item) {
    auto* take = dynamic_cast<PAudioSegment*>(item);
    if (!take || !track) return true;
    if (take->hasFlag(PAudioSegment::recordingFlag))
        track->startTake(take);
    else
        track->stopTake(take);
    return true;
}

bool MAudioInput::setRecordTrigger(double seconds) {
    return track && track->setRecordTrigger(seconds);
}

bool MAudioInput::onRecordedBlock(const float* samples, int frames, FStream* file) {
    return track && track->onRecordedBlock(samples, frames, file);
}
