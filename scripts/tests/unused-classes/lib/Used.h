#pragma once

class Used {
public:
    int value() const;
};

// A second class of the header, which nothing names.
class Second {
public:
    int value() const { return 7; }
};
