#pragma once

// A small project for the browser: a MIDI track "Keys" with a part "Riff" of a
// note, a program change and a system exclusive message; a folder track
// "Drums" around an audio track of two events of one clip; and the browser's
// tree and informer over it, with the tool strip's values, on the headless
// window system.

#include "audio/PAudioClip.h"
#include "collect/FSharedHolder.h"
#include "graphed/GTree.h"
#include "gui/values/UStringListValue.h"
#include "project/browser/PArrInformer.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TTimeDomainValue.h"

#include <string>
#include <vector>

class MAudioEvent;
class MAudioTrackEvent;
class MAudioTrackFolder;
class MEvent;
class MMidiNote;
class MMidiPartEvent;
class MMidiProgramChange;
class MMidiSysex;
class MMidiTrackEvent;
class MRoot;
class GTreeEntry;

class PAudioClip;

class BrowserProject : public WindowTest {
protected:
    static constexpr double rate { 44100.0 };

    void SetUp() override;
    void TearDown() override;

    // The tree and the informer over the root (made again by each call).
    void openBrowser();
    // The entry of the object (an event or any linked object), its parent filled.
    GTreeEntry* entryOf(const CmObject* object);
    // The titles of the entry's children, filled on demand.
    std::vector<std::string> childTitles(GTreeEntry* entry);
    std::string cellText(const CmObject* object, int column);
    std::string undoTitle() const;
    // A 16-bit mono WAVE of the frames at 44.1 kHz (a saw wave); answers the path.
    static std::string writeWave(const std::string& path, std::int64_t frames);
    int undoCount() const;

    FSharedHolder<MRoot> root;
    MMidiTrackEvent* keys { nullptr };
    MMidiPartEvent* riff { nullptr };
    MMidiNote* note { nullptr };
    MMidiProgramChange* program { nullptr };
    MMidiSysex* sysex { nullptr };
    MAudioTrackFolder* drums { nullptr };
    MAudioTrackEvent* drumTrack { nullptr };
    MAudioEvent* kick { nullptr };
    MAudioEvent* snare { nullptr };
    testsupport::TemporaryFolder folder;
    FSharedHolder<PAudioClip> clip;
    FSharedHolder<GTree> tree;
    FSharedHolder<PArrInformer> informer;
    FSharedHolder<UStringListValue> filter { new UStringListValue };
    FSharedHolder<UStringListValue> insertKinds { new UStringListValue };
    FSharedHolder<TTimeDomainValue> domain { new TTimeDomainValue };
};
