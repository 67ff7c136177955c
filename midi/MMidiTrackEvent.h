#pragma once

// A MIDI track in the project's track list: the track event with its MIDI
// track object, and the bank and program sent to the output when the track
// is activated and whenever either is set.

#include "collect/FSharedHolder.h"
#include "engine/MTrackEvent.h"

#include <cstdint>

class MContext;
class MMidiTrack;
class MRoot;
class PMidiChannel;

class MMidiTrackEvent : public MTrackEvent {
    TARVEX_CLASS(MMidiTrackEvent)

    static constexpr const char* defaultName { "MIDI" };
    // Set in the track flags of every MIDI track event.
    static constexpr std::uint32_t midiTrackFlag { 0x8 };
    static constexpr int noValue { -1 };

    // No node and no track (the class registry's factory).
    MMidiTrackEvent();
    // A node named after the track and the track object (the event takes the caller's reference).
    MMidiTrackEvent(const char* name, MMidiTrack* track);
    MMidiTrackEvent(const MMidiTrackEvent& other);

    CmObject* clone() const override { return new MMidiTrackEvent(*this); }
    // The track event's record, then bank and program (unsigned 32 bits).
    bool writeTo(FArchive* archive) const override;
    // A record without a track gets a new MIDI track.
    bool readFrom(FArchive* archive) override;
    // Mode 1: a new MIDI track event named "MIDI" with the same routing and
    // time domain and an empty node; mode 2: none; others as every track event.
    MEvent* duplicate(int mode) const override;
    // The track event's, then bank and program to the output.
    bool activate() override;
    // Takes MIDI parts; a new event for the track is an empty MIDI part named after it.
    MEventEditHandler* getEditHandler() const override;
    // With "Enable Record on Selected Track" on, a change of the selection
    // switches the track's record-enable value with it (arming or disarming).
    void setSelected(bool on) override;

    int getBank() const { return bank; }
    int getProgram() const { return program; }
    // Stores the number and sends bank and program at once.
    void setBank(int value);
    void setProgram(int value);
    // A recorded part's alignment. With the setup's bar alignment the start
    // moves to the left locator while the cycle plays and that lies before it,
    // else to the bar line at or before it; the end moves to the bar line at or
    // after it when the cycle is off. Without bar alignment, every track's
    // alignment to the cycle. Both need the project's tempo and signature.
    bool alignStartToLeftLocator(MEvent* event, MContext* context);
    bool alignEndToRightLocator(MEvent* event, MContext* context);
    // The track's channel; -1 without a MIDI track.
    int getChannel() const;
    MMidiTrack* getMidiTrack() const;
    // The track's mixer channel, named after the track, made on first use.
    PMidiChannel* getMixerChannel();

private:
    void sendBankAndProgram();
    // The track's project, or the event's.
    MRoot* findRoot() const;
    // The bar line at or before (mode 1) or at or after (mode 2) the time, in seconds.
    static double barLine(const MRoot* root, double seconds, int mode);

    std::int32_t bank { noValue };
    std::int32_t program { noValue };
    FSharedHolder<PMidiChannel> mixerChannel;
};
