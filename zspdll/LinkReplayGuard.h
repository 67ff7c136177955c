#pragma once

// Which datagrams of the engine link this machine has taken already, by the cable that made
// them and that cable's sequence number. A datagram comes once to every machine: it is not
// taken again when a neighbour passes it on, nor when somebody sends a recorded copy later.
// Cables unheard for a while are forgotten; their datagrams are then too old to be taken.
// What the guard knows outlives the cable's sockets and, saved as text, the run: a datagram
// recorded before a restart is still known as taken after it.

#include <cstdint>
#include <string>

namespace zsp {

class LinkReplayGuard {
public:
    static constexpr int maxOrigins { 64 };
    // Numbers this far below the newest of a cable still count as taken or not.
    static constexpr std::uint32_t window { 256 };

    enum class Verdict { fresh, seen, full };

    // Marks the datagram as taken when fresh. now: seconds of the clock the caller keeps
    // to; a guard saved across runs needs the wall clock.
    Verdict take(std::uint32_t origin, std::uint32_t sequence, double now, double forgetAfter);
    void clear();
    // The cables heard within forgetAfter of now, one word each: id, newest number, the
    // second last heard and the taken bits, in hexadecimal joined by ':'.
    std::string save(double now, double forgetAfter) const;
    // Adds what a saved text holds to what the guard knows: a cable known already keeps
    // every number either side took. Words that do not read are skipped.
    void restore(const std::string& text);

private:
    struct Origin {
        std::uint32_t id { 0 };
        std::uint32_t newest { 0 };
        std::uint64_t bits[window / 64] {};
        double lastHeard { 0 };
        bool used { false };
    };
    Origin* find(std::uint32_t origin, double now, double forgetAfter);
    static Verdict mark(Origin& entry, std::uint32_t sequence);
    static bool parse(const std::string& word, Origin& entry);
    void merge(const Origin& saved);

    Origin origins[maxOrigins] {};
};

}  // namespace zsp
