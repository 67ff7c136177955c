#pragma once

// Included by a source of the program, and named by nothing.
class Included {
public:
    int value() const { return 6; }
};
