#pragma once

// Which datagrams of the engine link this machine has taken already, by the cable that made
// them and that cable's sequence number. A datagram comes once to every machine: it is not
// taken again when a neighbour passes it on, nor when somebody sends a recorded copy later.
// Cables unheard for a while are forgotten; their datagrams are then too old to be taken.

#include <cstdint>

namespace zsp {

class LinkReplayGuard {
public:
    static constexpr int maxOrigins { 64 };
    // Numbers this far below the newest of a cable still count as taken or not.
    static constexpr std::uint32_t window { 256 };

    enum class Verdict { fresh, seen, full };

    // Marks the datagram as taken when fresh. now: seconds of any steady clock.
    Verdict take(std::uint32_t origin, std::uint32_t sequence, double now, double forgetAfter);
    void clear();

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

    Origin origins[maxOrigins] {};
};

}  // namespace zsp
