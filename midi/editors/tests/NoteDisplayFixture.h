#pragma once

// A MIDI part on a MIDI track of a project, shown by a note display in a time
// editor on the headless window system (1000 pixels for 0-100 s, rows 750
// pixels high at zoom 1), with the draw tool.

#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "midi/MMidiTrack.h"
#include "midi/PMidiLengthSnap.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <memory>

class MMidiNote;
class MMidiPartEvent;
class MMidiTrackEvent;
class PMidiLengthSnap;
class PMidiViewer;

class NoteDisplayTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void settle();
    MMidiNote* addNote(double start, double length, int pitch, int velocity = 100);
    // The display's point of a time (seconds in the part) and a pitch.
    UPoint pointAt(double seconds, int pitch) const;
    UPoint onScreen(const UPoint& point) const;
    // The global time of a column, and the first column at or after a time.
    double secondsAt(int x) const;
    int columnAtOrAfter(double seconds) const;
    // Presses at the point, moves through the others 20 ms apart, releases.
    void gesture(const std::vector<UPoint>& points);
    void setSnap(bool on);
    int undoCount() const;
    std::string undoTitle() const;
    std::vector<MMidiNote*> notes() const;

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    FSharedHolder<MRoot> root;
    MMidiTrackEvent* trackEvent { nullptr };
    MMidiPartEvent* part { nullptr };
    FSharedHolder<MEditContext> rootContext;
    FSharedHolder<MEditContext> trackContext;
    FSharedHolder<MEditContext> partContext;
    FSharedHolder<PMidiLengthSnap> lengthSnap;
    PTimeEditor* editor { nullptr };
    PMidiViewer* viewer { nullptr };
};
