#pragma once

// How an audio track stands in the project's track list: a folder track
// whose list holds the MAudioTrackEvent and the automation track event of
// the same channel. The folder carries the track's name and keeps its
// selection, mute and stereo state in step with the audio track event and
// its name in step with the track's "Audio Out" port.

#include "engine/MTrackEvent.h"

struct PDeviceLink;
class MAudioTrack;
class MAudioTrackEvent;
class MAutomationTrack;
class MAutomationTrackEvent;
class PChannel;
class PPort;
class UValue;

class MAudioTrackFolder : public MTrackEvent {
    TARVEX_CLASS(MAudioTrackFolder)

    // The mixer channel's parameter that holds its name.
    static constexpr std::int32_t channelNameParameter { 1024 };

    // The class registry's factory: no track, no list.
    MAudioTrackFolder() = default;
    // A plain track of its own and a track list of that name holding a new
    // audio track event (on the link) and a new automation track event.
    MAudioTrackFolder(MRoot* root, const PDeviceLink& link, const char* name);
    // A copy is not yet listening to any port.
    MAudioTrackFolder(const MAudioTrackFolder& other) : MTrackEvent(other) { }
    ~MAudioTrackFolder() override;

    CmObject* clone() const override { return new MAudioTrackFolder(*this); }
    // Mode 1: a new folder "Audio" on the audio track's link; mode 2: none.
    MEvent* duplicate(int mode) const override;
    // The track list's activation; then the port is named after the folder
    // and the automation follows the audio track's channel.
    bool activate() override;
    bool deactivate() override;
    // The audio and automation tracks live in the folder's list: players look inside.
    bool holdsTracks() const override { return true; }
    // The port's display name or the channel's "Name" changed: the folder takes it.
    void update(CmObject* sender, FChangeMessage message) override;
    void setSelected(bool on) override;
    void setMuted(bool on) override;
    // The list's name; the port and the mixer channel follow.
    void setName(const char* name) override;
    void setTimeDomain(const TTimeDomain& domain) override;
    // A data-less copy of the whole folder: first its audio track event, then the folder.
    bool createCopy(MEvent*& first, MEvent*& second) const override;

    // The children (the first of the list's first two of each kind).
    MAudioTrackEvent* getAudioTrackEvent() const;
    MAudioTrack* getAudioTrack() const;
    MAutomationTrackEvent* getAutomationTrackEvent() const;
    MAutomationTrack* getAutomationTrack() const;
    bool isStereo() const;
    // True without a child.
    bool setStereo(bool on);

private:
    template <class Kind>
    Kind* childOfKind(const char* className) const;
    PPort* getOutputPort() const;
    PChannel* getChannel() const;
    // The channel's "Name" value, watched while the folder is active.
    void watchChannelName(UValue* value);

    bool listening { false };
    UValue* channelName { nullptr };  // not retained: it tells when it goes
};
