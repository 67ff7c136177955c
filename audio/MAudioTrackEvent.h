#pragma once

// An audio track in the project's tree: the track event that holds the
// list of the track's audio events and audio part events, refers to its
// MAudioTrack and carries the track's own automatic-fade settings (none:
// the project's apply). It stands inside an MAudioTrackFolder, which carries
// the track's name.

#include "collect/CmText.h"
#include "engine/MTrackEvent.h"

#include <cstdint>

class MAudioTrack;
class MAudioTrackFolder;
class MAutoFadeSetting;
class MAutomationTrackEvent;

class MAudioTrackEvent : public MTrackEvent {
    TARVEX_CLASS(MAudioTrackEvent)

    static constexpr const char* constraintsMessage { "TestConstraints" };
    static constexpr const char* actionAttribute { "Action" };
    // Overlay events number above every other event of the track.
    static constexpr std::int32_t overlayNumberOffset { 0x3FFFFFFF };
    static constexpr std::int32_t classVersion { 1 };

    // No track, no list, no settings (the class registry's factory).
    MAudioTrackEvent() = default;
    // A new list of that name in seconds, and the track (the event takes the caller's reference).
    MAudioTrackEvent(const char* name, MAudioTrack* track);
    // The track, list and settings are shared: the copy holds a reference of its own on each.
    MAudioTrackEvent(const MAudioTrackEvent& other);
    ~MAudioTrackEvent() override;

    // The track event as an audio track's, or null: one of exactly this class answers by its
    // class record (the drawing of each audio event asks), a subclass through the cast.
    static const MAudioTrackEvent* from(const MEvent* event);

    CmObject* clone() const override { return new MAudioTrackEvent(*this); }
    // The track event's form, then the settings as a nullable object.
    bool writeTo(FArchive* archive) const override;
    // Settings only from class version 1 on.
    bool readFrom(FArchive* archive) override;
    // "TestConstraints" with an "Action": the fade, crossfade and channel upkeep of the list (1).
    int handleMessage(FMessage* message) override;
    // A change of the list renders again the fades over edited clip frames.
    void update(CmObject* sender, FChangeMessage message) override;
    // Mode 1: a new empty audio track on the same link; mode 2: none.
    MEvent* duplicate(int mode) const override;
    // The folder carries the name: this answers the translation of "Audio" and ignores renames.
    const CmText* getName() const override;
    void setName(const char*) override { }
    // The audio track kind of the audio edit rules.
    MEventEditHandler* getEditHandler() const override;
    // In a folder the whole folder is copied.
    bool createCopy(MEvent*& first, MEvent*& second) const override;

    MAudioTrack* getAudioTrack() const;
    bool isStereo() const;
    bool setStereo(bool on);
    // The next number of the list; overlays above every other event.
    std::int32_t nextEventNumber(const MEvent* event);
    // The folder that holds this event, or null.
    MAudioTrackFolder* getFolder() const;
    MAutomationTrackEvent* getFolderAutomation() const;

    // The track's own settings, or null.
    MAutoFadeSetting* getAutoFadeSetting() const { return autoFadeSetting; }
    // Takes the caller's reference over; the project is marked modified.
    void setAutoFadeSetting(MAutoFadeSetting* settings);
    // The own settings, else the project's, else the program's default.
    MAutoFadeSetting* getEffectiveAutoFadeSetting() const;

    // The translation of "Audio".
    static const char* audioName();

private:
    MAutoFadeSetting* autoFadeSetting { nullptr };  // one reference
    mutable CmText name;
};
