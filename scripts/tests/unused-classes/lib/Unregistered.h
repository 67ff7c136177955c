#pragma once

// Its own source holds a start-up hook, but the hook makes nothing of it.
class Unregistered {
public:
    static constexpr const char* hookName { "Unregistered" };
    int value() const { return 8; }
};
