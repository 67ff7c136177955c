#pragma once

// Where every JACK client of the program is opened and closed. libjack keeps one set of
// globals per process: once any server has shut down, the next jack_client_open of the
// process, on any server and by anyone (PortAudio's JACK host included), frees every
// client still open, and closing one of those afterwards reads freed memory. So after a
// server has gone no client is opened until every client of the program is closed: the
// caller finds JACK not running, as it is. It also knows the program's own clients by
// name, which the server cannot tell (libjack of JACK 2 answers no client's process).

#include <string>

struct _jack_client;

namespace zsp {

class JackClients {
public:
    // On the named server, or the default one for an empty name; null when the server
    // does not answer or opening is not safe (mayOpen).
    static _jack_client* open(const char* name, const std::string& server = std::string());
    // False from a server's loss until the program's clients are all closed; whoever
    // opens a JACK client without open (PortAudio) asks first.
    static bool mayOpen();
    // From a client's shutdown callback: its server has gone.
    static void serverLost();
    // A client of open. Its server has gone when lost is true: nothing is asked of it then.
    static void close(_jack_client* client, bool lost);
    // Whether a client of that name is one of the program's, opened by open and not closed.
    static bool isOwn(const std::string& name);
};

}  // namespace zsp
