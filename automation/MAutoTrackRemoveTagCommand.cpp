#include "automation/MAutoTrackRemoveTagCommand.h"

#include "automation/MAutomationTrack.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MAutoTrackRemoveTagCommand, MCommand, 0)

namespace {

MAutomationTrack* retained(MAutomationTrack* track) {
    if (track) track->retain();
    return track;
}

}  // namespace

MAutoTrackRemoveTagCommand::MAutoTrackRemoveTagCommand(MAutomationTrack* track, std::int32_t tag)
    : track(retained(track)), tag(tag) {
}

MAutoTrackRemoveTagCommand::MAutoTrackRemoveTagCommand(const MAutoTrackRemoveTagCommand& other)
    : MCommand(other), track(retained(other.track.get())), tag(other.tag), savedValue(other.savedValue) {
}

void MAutoTrackRemoveTagCommand::doIt() {
    if (!track) return;
    savedValue = track->getParameterValue(tag);
    track->removeParameter(tag);
    track->changed(1);
}

void MAutoTrackRemoveTagCommand::undoIt() {
    if (!track) return;
    track->addParameter(tag, savedValue);
    track->changed(1);
}

MAutoTrackRemoveTagCommand::~MAutoTrackRemoveTagCommand() = default;
