#pragma once

// Chooses the events a tree walk or an accessor visits.

class MEvent;

class MEventFilter {
public:
    virtual ~MEventFilter() = default;
    virtual bool accept(const MEvent* event) = 0;
};
