// MMidiTrack: the record-enable value, arming and the play context the
// player keeps for an armed track.

#include "midi/MMidiTrack.h"

#include "engine/MContext.h"
#include "gui/values/UValue.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiTrackRecording.h"
#include "transport/TGTransport.h"

void MMidiTrack::bindRecordEnable() {
    recordEnable.reset(new UValue);
    recordEnable->setClient(this, recordEnableTag);
}

UValue* MMidiTrack::getRecordEnableValue() const {
    return recordEnable.get();
}

void MMidiTrack::update(CmObject* sender, FChangeMessage message) {
    if (sender == recordEnable.get()) {
        // Without a play context the track cannot be armed: the switch goes back.
        if (!arm(recordEnable->getValue() != 0)) recordEnable->setValue(0);
        return;
    }
    MTrack::update(sender, message);
}

bool MMidiTrack::arm(bool on) {
    if (on == armed) return true;
    const bool thruBefore = thruApplies();
    TGTransport* transport = TGTransport::get();
    if (on) {
        if (!renewPlayContext()) return false;
        armed = true;
        listenForRecording(true);
        if (transport && transport->isRecording()) recordStart(transport->getPositionSeconds());
    } else {
        if (transport && isRecording()) {
            const double laps =
                transport->isCycleActive() ? transport->getCycleCount() * transport->getCycleLength() : 0.0;
            recordStop(transport->getClockPositionSeconds() + laps);
        }
        listenForRecording(false);
        playContext.reset();
        armed = false;
    }
    followThru(thruBefore);
    const MMidiPlayer* player = MMidiPlayer::get();
    if (!on && player && player->hasOption(MMidiPlayer::resetOnDisarmOption)) sendAllNotesOff();
    changed(1);
    return true;
}

bool MMidiTrack::renewPlayContext() {
    MMidiPlayer* player = MMidiPlayer::get();
    playContext.reset(player ? player->createPlayContext(this) : nullptr);
    return playContext.get() != nullptr;
}
