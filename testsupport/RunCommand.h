#pragma once

// Runs a shell command of a peer tool and answers what it printed on its
// standard output (empty when it could not be started).

#include <string>

namespace testsupport {

std::string runCommand(const std::string& command);

// Runs a command that starts with one of JACK's command-line clients (jack_lsp,
// jack_connect, jack_capture ...) as runCommand does, but ends it after the seconds: now
// and then such a client hangs in jack_client_close after it has done its work, which
// would hold its test until the entry times out. Its standard output is line-buffered so
// that what it printed before it hung is kept.
std::string runJackClient(const std::string& command, int seconds = 20);

}  // namespace testsupport
