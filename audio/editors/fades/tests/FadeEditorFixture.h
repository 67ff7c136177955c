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
#include "collect/CmIterator.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/controls/UTextButton.h"
#include "platform/win/Keys.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <memory>
#include <string>
#include <vector>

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
    // The push buttons of a dialog's client area.
    static std::vector<UTextButton*> buttonsOf(const UWindow* dialog) {
        std::vector<UTextButton*> buttons;
        const std::unique_ptr<CmIterator> walk = dialog->createSubviewIterator();
        while (walk && !walk->isDone())
            if (auto* button = dynamic_cast<UTextButton*>(walk->next())) buttons.push_back(button);
        return buttons;
    }
    // OK of a dialog's button row, chosen by the user: a click on the screen where it shows,
    // or Return in the dialog. Every button lies wholly inside the dialog's client area.
    void chooseOk(UWindow* dialog, bool byKey) {
        const std::vector<UTextButton*> buttons = buttonsOf(dialog);
        ASSERT_GE(buttons.size(), 3U) << "OK, Cancel and Apply";
        UTextButton* ok = nullptr;
        for (UTextButton* button : buttons) {
            const URect frame = button->getFrame();
            EXPECT_TRUE(frame.left >= 0 && frame.top >= 0 && frame.right <= dialog->getWidth() &&
                        frame.bottom <= dialog->getHeight())
                << "a button cut off: " << frame.left << "," << frame.top << " " << frame.right << "," << frame.bottom
                << " in " << dialog->getWidth() << " x " << dialog->getHeight();
            if (button->isDefault()) ok = button;
        }
        ASSERT_NE(ok, nullptr) << "OK is the default button";
        if (byKey) {
            backend->pressKey(win::VK_RETURN, '\r', false, 20 * ms);
            runFor(100 * ms);
        } else {
            UPoint centre(ok->getWidth() / 2, ok->getHeight() / 2);
            ok->localToScreen(centre);
            clickAt(centre);
        }
        pump();
    }
    MListNode* trackNode() const { return static_cast<MListNode*>(trackFolder->getAudioTrackEvent()->getNode()); }

    TemporaryFolder folder;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    MAudioTrackFolder* trackFolder { nullptr };
    FSharedHolder<MContext> folderContext;
    FSharedHolder<MContext> context;
};
