#pragma once

// The studio's audio device as the project, its setup dialog and its window look it up.

#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"

// The class the studio knows its audio device by.
inline constexpr const char* audioDeviceClass { "PAudioDevice" };

// Null without a studio or without an audio device in it.
inline PAudioDevice* studioAudioDevice() {
    PStudio* studio = PStudio::get();
    return studio ? dynamic_cast<PAudioDevice*>(studio->findDeviceByClass(audioDeviceClass)) : nullptr;
}
