#pragma once

#include "audiofile/AudioProjectClock.h"

namespace audiofile::test {

// The project's clock at 48 kHz while a test runs.
class ProjectAt48k : public AudioProjectClock {
public:
    ProjectAt48k() { install(this); }
    ~ProjectAt48k() override { install(nullptr); }
    double getSampleRate() const override { return 48000.0; }
};

}  // namespace audiofile::test
