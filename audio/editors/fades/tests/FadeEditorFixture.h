#pragma once

// A headless window system with a project of audio events on sox-made clips:
// the stage of the fade, crossfade and auto fade editor tests.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioImage.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/tests/WindowFixture.h"
#include "testsupport/TemporaryFolder.h"

#include <string>

class FadeEditorFixture : public WindowTest {
protected:
    static constexpr double rate { 44100.0 };

    void SetUp() override {
        WindowTest::SetUp();
        registerAudioHandlers();
        root->setSampleRate(static_cast<float>(rate));
        trackFolder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(trackFolder);
        folderContext.reset(new MContext(rootContext.get(), trackFolder));
        context.reset(new MContext(folderContext.get(), trackFolder->getAudioTrackEvent()));
    }
    void TearDown() override {
        desktop->closeAllWindows();
        pump();
        WindowTest::TearDown();
    }

    std::string sox(const std::string& name, const std::string& format, const std::string& effects) const {
        testsupport::runCommand("sox -D -n " + format + " '" + folder.file(name) + "' " + effects + " 2>/dev/null");
        return folder.file(name);
    }
    // A clip over the file with its peaks built.
    static FSharedHolder<PAudioClip> clipWithPeaks(const std::string& path) {
        FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(path).get()));
        PAudioImage* image = clip->getAudioImage(true);
        if (image && image->getPeakData()) image->getPeakData()->build(0, 0);
        return clip;
    }
    // An event of the clip in the track: start and length in seconds, offset in frames.
    MAudioEvent* place(PAudioClip* clip, double start, double length, double offset, const char* name) {
        auto* event = new MAudioEvent(clip);
        event->setStart(start);
        event->setOffset(offset);
        event->setLength(length * rate);
        event->setDescription(name);
        trackNode()->insertEvent(event);
        return event;
    }
    MListNode* trackNode() const { return static_cast<MListNode*>(trackFolder->getAudioTrackEvent()->getNode()); }

    TemporaryFolder folder;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    MAudioTrackFolder* trackFolder { nullptr };
    FSharedHolder<MContext> folderContext;
    FSharedHolder<MContext> context;
};
