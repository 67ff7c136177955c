#pragma once

// Where the plug-in host's warnings go (a plug-in folder left out, a library refused by
// its probe): one line each to standard error, or to a sink a test installs.

#include <functional>
#include <string>

class AFxWarnings {
public:
    using Sink = std::function<void(const std::string& line)>;

    AFxWarnings() = delete;

    static void report(const std::string& line);
    // Answers the sink it replaces; an empty sink writes to standard error.
    static Sink setSink(Sink sink);
    // A message the user is to see (the program shows alerts through its sink); without
    // an alert sink it goes to standard error, never to the warnings' sink.
    static void alert(const std::string& text);
    static Sink setAlertSink(Sink sink);
};
