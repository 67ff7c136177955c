#pragma once

// A song with one MIDI track whose output goes to a loopback socket, the track in the song's
// root and the project's play focus on it; parts and their events are added by the test.

#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiTrack.h"
#include "testsupport/midi/MidiSocketFixture.h"

#include <vector>

class MMidiEvent;
class MMidiPartEvent;
class MMidiTrackEvent;
class PMidiDriverOutSocket;
class TTime;

namespace miditest {

class MidiSongTest : public MidiStudioTest {
protected:
    void SetUp() override;
    void TearDown() override;

    MMidiPartEvent* part(double start, double length);
    static void add(MMidiPartEvent* into, MMidiEvent* event, double start);
    static void note(MMidiPartEvent* into, double start, double length, int key);
    static void controller(MMidiPartEvent* into, double start, int number, int value);
    // What the track sent, everything due up to the horizon (seconds) delivered first.
    std::vector<Wire> sentUpTo(double horizon);
    // A time of the song in seconds.
    static TTime seconds(double value);

    MMidiPlayer player;
    MProject project;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    FSharedHolder<MMidiTrack> track { new MMidiTrack() };
    MMidiTrackEvent* trackEvent { nullptr };
    PMidiDriverOutSocket* socket { nullptr };
};

}  // namespace miditest
