#pragma once

// On the allowed list, but the program names it by now.
class Wired {
public:
    int value() const { return 4; }
};
