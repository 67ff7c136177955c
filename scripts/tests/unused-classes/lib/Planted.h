#pragma once

// Named by its own files and a test only.
class Planted {
public:
    int value() const;
};
