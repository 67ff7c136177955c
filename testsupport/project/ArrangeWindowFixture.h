#pragma once

// A project document with its project window on the headless window system:
// a studio whose audio device has a settable count of free tracks and a
// recording switch, the transport with its device, the project list, track
// kinds "Audio", "MIDI" and "Group Channel" made as plain track events, and
// the default lanes and headers.

#include "collect/FSharedHolder.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "engine/MProject.h"
#include "program/PComponentRegistry.h"
#include "project/PArrangeWindow.h"
#include "project/PArrangement.h"
#include "project/PProjectInteraction.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class GAction;
class MTrackEvent;

// Free tracks and recording as the test sets them.
class LimitedAudioDevice : public PAudioDevice {
public:
    LimitedAudioDevice() : PAudioDevice("Audio", 2) { }
    int countFreeTracks(int kind) const override { return kind == 4 ? freeGroups : freeAudio; }
    bool isRecording() const override { return recording; }
    int countRecordStreams() const override { return streams; }

    int freeAudio { 100 };
    int freeGroups { 100 };
    int streams { 0 };
    bool recording { false };
};

// Remembers every question; answers with the button the test chose (1 by default).
class ScriptedUser : public PProjectInteraction {
public:
    int ask(const char* text, const char*, const char*, const char*) override {
        questions.emplace_back(text);
        return answer;
    }
    FNPath* chooseProjectFolder() override { return nullptr; }
    FNPath* chooseFileToOpen(const char*, const FFileType*, FNPath*) override { return nullptr; }
    bool chooseTemplate(FNPath*&) override { return false; }
    bool askName(const char*, const char*, CmText&) override { return false; }
    void beginProgress(const char*, const char*, long long) override { }
    void setProgress(long long) override { }
    void endProgress() override { }

    std::vector<std::string> questions;
    int answer { 1 };
};

class ArrangeWindowTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new project in the test's folder, with its window shown.
    PArrangeWindow* openProject();
    // The command as a menu would send it: 1 done, -1 refused, 0 left to others.
    int command(const char* category, const char* name, bool query = false);
    int send(PArrangeWindow* target, GAction* action, bool query);
    MTrackEvent* trackAt(int index) const;
    std::vector<std::string> trackNames() const;
    int undoCount() const;
    void settle();

    ScriptedUser user;
    PProjectInteraction* previousUser { nullptr };
    testsupport::TemporaryFolder folder;
    FSharedHolder<FNPath> projectFolder;
    std::unique_ptr<TGTransport> transport;
    TransportDevice* transportDevice { nullptr };
    std::unique_ptr<PComponentRegistry> registry;
    FSharedHolder<PStudio> studio;
    LimitedAudioDevice* audio { nullptr };
    FSharedHolder<MProject> projects;
    FSharedHolder<PArrangement> document;
    PArrangeWindow* window { nullptr };

private:
    std::thread ticker;
    std::atomic<bool> stopTicking { false };
};
