#pragma once

// A playback segment of an audio event on its way from the player to a
// track's output: the stream to play (the target: the clip's stream, or a
// copy of it with fade files spliced in), the clip's own stream (the source,
// by which continuations of one file are recognised), and the number and
// level that order overlapping segments.

#include "collect/FSharedHolder.h"
#include "devices/PAudioSegment.h"

#include <cstdint>

class MAutoFadeSetting;

class MPlaybackSegment : public PAudioSegment {
    TARVEX_CLASS(MPlaybackSegment)

    MPlaybackSegment() = default;
    // The stream to play and the clip's stream, both retained.
    MPlaybackSegment(CmObject* playStream, CmObject* sourceStream);
    // Gain, flags, number, level, fade settings, source and target; the
    // times only with withTimes.
    MPlaybackSegment(const MPlaybackSegment& other, bool withTimes);

    CmObject* clone() const override { return new MPlaybackSegment(*this, true); }

    CmObject* getSource() const { return source.get(); }
    void setSource(CmObject* stream);
    // The stream the segment plays. The player's walk stores the played
    // event in the target while it hands the segment out; this keeps the
    // stream to put back.
    CmObject* getPlayStream() const { return playStream.get(); }
    void setPlayStream(CmObject* stream);
    void restorePlayStream() { setTarget(playStream.get()); }

    // The automatic-fade settings (retained) and the three switches of their flags.
    void setAutoFades(MAutoFadeSetting* settings);
    MAutoFadeSetting* getAutoFades() const;

    std::int32_t getNumber() const { return getWord2(); }
    void setNumber(std::int32_t value) { setWord2(value); }
    std::int32_t getLevel() const { return getWord4(); }
    void setLevel(std::int32_t value) { setWord4(value); }

    // Flags beside the fade switches.
    static constexpr std::uint16_t continuedFlag { 0x08 };
    static constexpr std::uint16_t autoFadeInFlag { 0x10 };
    static constexpr std::uint16_t autoFadeOutFlag { 0x20 };
    static constexpr std::uint16_t autoCrossFadeFlag { 0x40 };
    static constexpr std::uint16_t cutAtPlayPositionFlag { 0x80 };

private:
    FSharedHolder<CmObject> source;
    FSharedHolder<CmObject> playStream;
    // Kept counted: a queued segment may outlive a change of the track's settings.
    FSharedHolder<CmObject> autoFades;
};
