#pragma once

// Polls until a condition holds: for tests that wait on another process or a
// server, so that a hung peer fails the test instead of blocking the run.

#include <chrono>
#include <functional>

namespace testsupport {

// False when the condition still fails once the limit has passed.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval);

}  // namespace testsupport
