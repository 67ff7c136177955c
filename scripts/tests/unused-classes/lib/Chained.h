#pragma once

// Named only by Planted, which nothing of the program reaches.
class Chained {
public:
    int value() const { return 5; }
};
