#pragma once

// The "Audio In" port of an audio track: the engine driver's arming messages arm and
// disarm the track, its take notices start and end the track's recording, and the blocks
// it writes reach the track's record image.

#include "devices/PInput.h"
#include "devices/PRecordImageBuilder.h"

class MAudioTrack;

class MAudioInput : public PInput, public PRecordImageBuilder {
    TARVEX_CLASS(MAudioInput)

    static constexpr const char* recordEnableMessage { "RecordEnable" };
    static constexpr const char* recordDisableMessage { "RecordDisable" };

    // An input without track, as the class factory makes it.
    MAudioInput() = default;
    MAudioInput(MAudioTrack* track, const char* name) : PInput(nullptr, name), track(track) { }

    CmObject* clone() const override { return new MAudioInput(track, getNameText().getChars()); }
    bool acceptsData(const char* dataClassName) const override;
    // 1 for the arming messages, 0 for others.
    int handleMessage(FMessage* message) override;
    // A take marked as being recorded starts, any other ends; true.
    bool pushData(CmObject* item) override;

    bool setRecordTrigger(double seconds) override;
    bool onRecordedBlock(const float* samples, int frames, FStream* file) override;

    MAudioTrack* getTrack() const { return track; }

private:
    // Not retained: the track owns the port.
    MAudioTrack* track { nullptr };
};
