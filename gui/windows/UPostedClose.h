#pragma once

// Closes a window from the message loop, once the caller (a change notice of
// what the window shows, a button of its own) has returned. The window answers
// the posted message by closing as its close box would.

class UWindow;

namespace UPostedClose {

inline constexpr const char* messageName { "Posted Close" };

void post(UWindow* window);

}  // namespace UPostedClose
