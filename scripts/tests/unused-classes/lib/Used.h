#pragma once

class Used {
public:
    int value() const;
};
