#pragma once

// A test process that starts JACK servers gets a /dev/shm of its own, shared with the
// processes it starts (its servers, the program under test, capture clients) and with
// no one else. jackd keeps what all servers of a user share in /dev/shm: the registry of
// at most eight servers, and the metadata database in jack_db-<uid>, which every server
// deletes as it ends (so a server of one test that ended took the database from under
// another test's running server and clients: "jack_db-0/__db.001: No such file or
// directory"). With a /dev/shm per test process neither the registry's room nor the
// database is shared between the entries that run side by side.
//
// The process moves to a mount namespace of its own with a fresh tmpfs on /dev/shm, as
// root directly, else inside a user namespace that maps the user to itself. It is done
// while the process starts (before any thread: a threaded process cannot enter a user
// namespace); where neither is allowed the process keeps the machine's /dev/shm.

namespace testsupport {

class PrivateSharedMemory {
public:
    // Whether this process has a /dev/shm of its own.
    static bool isPrivate();
    // Moves the process once; later calls answer what the first did.
    static bool make();
};

}  // namespace testsupport
