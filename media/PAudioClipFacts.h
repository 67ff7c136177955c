#pragma once

// What the file preview tells of an audio clip's file. Media know no audio
// clip; the audio library installs its reader at load. Without one, or for a
// clip whose file the program's handlers do not read, the preview asks the
// file itself.

#include <string>

class PMediaDescriptor;

class PAudioClipFacts {
public:
    struct Facts {
        // The file's kind when the clip knows better than the path's type ("Broadcast Wave File").
        std::string typeText;
        std::string infoLine;
        float sampleRate { 0.0f };
        int bits { 0 };
        int channels { 0 };
        // Plain samples that a format handler reads: coded files are described, not played.
        bool playable { false };
    };

    virtual ~PAudioClipFacts() = default;

    static PAudioClipFacts* get() { return installed; }
    // Not owned; the installer keeps it for the program's life. Answers the one it replaces.
    static PAudioClipFacts* install(PAudioClipFacts* reader) {
        PAudioClipFacts* former = installed;
        installed = reader;
        return former;
    }

    // False when the medium is no audio clip or its file is not read by a handler.
    virtual bool describe(PMediaDescriptor* medium, Facts& facts) = 0;

private:
    static inline PAudioClipFacts* installed { nullptr };
};
