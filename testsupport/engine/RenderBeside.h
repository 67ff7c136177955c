#pragma once

// For engine calls that wait for blocks on the step-mode driver (a record stop waits for
// its stamped sample): runs the call on a thread of its own and renders blocks on this
// one while it waits. The blocks begin once the call has posted its first engine
// command, so that a sample it stamped still lies ahead of them. They are promised to the
// engine while they are rendered: however slow one is, the call keeps waiting for the next.

#include <chrono>
#include <functional>

namespace testsupport {

// Answers the blocks rendered; stops rendering at blockLimit. A pause between the blocks
// stands for a machine too busy to render them at once.
int renderBeside(const std::function<void()>& call, int blockLimit = 100000,
                 std::chrono::milliseconds pause = std::chrono::milliseconds(0));

}  // namespace testsupport
