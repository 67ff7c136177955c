#pragma once

// Sample editors on the headless window system: the audio lanes' project
// with a project pool in a temporary folder, clips of files sox makes added
// to it, and editors opened for pool clips or, through the track view
// list's "Open", for audio events.

#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <cstdint>
#include <string>
#include <vector>

class AudioCluster;
class PPool;
class FNPath;

class SampleEditorTest : public AudioLaneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A clip of the pool over a new sox file (format, then effects), its image built.
    PAudioClip* poolClip(const std::string& name, const std::string& format, const std::string& effects);
    // The editor of the pool clip, shown and owned by the project's editor; null when none opens.
    PSampleEditor* openClip(PAudioClip* clip);
    // The editor "Open" on the event makes; null when none opens.
    PSampleEditor* openEvent(MAudioEvent* event);
    // Shows frames first .. last across the view.
    void showFrames(PSampleEditor* window, double first, double last);
    void close(PSampleEditor* window);
    FDefaults* section() const;
    int undoSteps() const;
    // The frames of a mono 16-bit cluster, or of the first channel's interleaved frames.
    static std::vector<std::int16_t> clusterFrames(AudioCluster* cluster);

    PPool* pool { nullptr };
    FSharedHolder<FNPath> projectFolder;
    ScriptedInteraction user;
};
