#pragma once

// What owns a window: asked before the window closes (message id 0, answer 1
// to agree) and told when it is gone (message id 1); the message carries the
// window in its "Window" attribute.

class FMessage;

class UWindowOwner {
public:
    static constexpr const char* windowAttribute { "Window" };

    virtual ~UWindowOwner() = default;

    virtual int windowMessage(FMessage* message) = 0;
};
