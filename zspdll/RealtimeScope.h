#pragma once

// Marks the stretch of a thread that renders a block, so that checks (and tests) can
// tell real-time code from the rest: no allocation, no blocking lock, no disk inside.

namespace zsp {

class RealtimeScope {
public:
    RealtimeScope();
    ~RealtimeScope();
    RealtimeScope(const RealtimeScope&) = delete;
    RealtimeScope& operator=(const RealtimeScope&) = delete;

    // True while the calling thread is inside a block.
    static bool active();

private:
    bool outer { false };
};

}  // namespace zsp
