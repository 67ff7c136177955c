#pragma once

// The studio side of an audio track: its "Audio In" and "Audio Out" ports,
// the queue of playback segments the global audio player fills and the
// output drains, the track's stereo switch (mirrored by the channel's
// "Stereo" parameter) and the two switch states of its studio link. While
// active it is a source of the global audio player.

#include "engine/MOverlapResolver.h"
#include "engine/MTrack.h"

#include <cstdint>

class MAudioOutput;
class PInput;
class UValue;

class MAudioTrack : public MTrack, public MOverlapResolver::Source {
    TARVEX_CLASS(MAudioTrack)

    static constexpr const char* inputName { "Audio In" };
    static constexpr const char* outputName { "Audio Out" };
    // The stereo value's tag, which is also the channel's parameter id.
    static constexpr std::int32_t stereoTag { 4003 };
    // Studio link flags and the bits that store them.
    static constexpr std::uint16_t linkFlagA { 0x1 };
    static constexpr std::uint16_t linkFlagsB { 0x6 };
    static constexpr std::uint16_t storedStereoBit { 0x1 };
    static constexpr std::uint16_t storedLinkBBit { 0x2 };
    static constexpr std::uint16_t storedLinkABit { 0x4 };

    MAudioTrack();
    MAudioTrack(MRoot* root, const PDeviceLink& link);
    MAudioTrack(const MAudioTrack&) = delete;
    MAudioTrack& operator=(const MAudioTrack&) = delete;
    // Both ports disconnect from everything.
    ~MAudioTrack() override;

    // The track's stored form, then one int16 of flags (stereo, link states).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // The stereo value changed: the channel takes it and the value follows the channel.
    void update(CmObject* sender, FChangeMessage message) override;

    PPort* getInputPort() const override;
    PPort* getOutputPort() const override;
    MAudioOutput* getAudioOutput() const { return output; }

    // The track's, then the channel's stereo parameter; a source of the player.
    bool activate() override;
    bool deactivate() override;
    // Locates: clears the queue and has the player queue again from the
    // transport's position.
    bool reschedule() override;
    double getPlayerPosition() const;

    // The queue (the player fills it, the output's source drains it).
    void clearQueue() override;
    // The first queued segment (a new reference) or null. When the queue is
    // empty and the previous segment says more follows, the player plays up
    // to the previous segment's end and the queue is asked once more.
    PEvent* nextQueued(PEvent* previous);
    PEvent* nextAfter(PEvent* last) override { return nextQueued(last); }

    bool isStereo() const;
    // Answers the state the track has afterwards.
    bool setStereo(bool on);
    UValue* getStereoValue() const { return stereo; }
    std::uint16_t getLinkFlags() const { return linkFlags; }
    void setLinkFlags(std::uint16_t flags) { linkFlags = flags; }

private:
    void makePortsAndValues();
    void applyStereoToChannel();
    PEvent* takeFirstQueued();

    MAudioOutput* output { nullptr };  // owned
    PInput* input { nullptr };  // owned
    UValue* stereo { nullptr };  // owned
    std::uint16_t linkFlags { 0 };
};
