#pragma once

// Accepts the events whose class is exactly the named one (not its subclasses).

#include "engine/MEvent.h"
#include "engine/MEventFilter.h"

#include <cstring>

class MEventClassFilter : public MEventFilter {
public:
    explicit MEventClassFilter(const char* className) : className(className) { }
    bool accept(const MEvent* event) override {
        return event != nullptr && std::strcmp(event->getClassName(), className) == 0;
    }

private:
    const char* className;
};
