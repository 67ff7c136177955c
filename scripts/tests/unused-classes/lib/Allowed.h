#pragma once

// Named by a test only, and on the allowed list.
class Allowed {
public:
    int value() const { return 3; }
};
