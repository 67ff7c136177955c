#pragma once

// Keeps the messages that libjack and ALSA print on their own (a server that does not
// run, a card that is absent) off the program's standard error: the drivers probe for
// both on every listing and report what failed through their own error text.

namespace zsp::SystemAudioMessages {

// Once per process; any thread.
void silence();

}  // namespace zsp::SystemAudioMessages
