#pragma once

// Accepts the events of one MIDI class, and of them optionally only those
// whose first data byte (the controller number or the key) is a given value.

#include "collect/CmText.h"
#include "engine/MEventFilter.h"

class PMidiEventFilter : public MEventFilter {
public:
    static constexpr int anyNumber { -1 };

    explicit PMidiEventFilter(const char* className, int number = anyNumber) : className(className), number(number) { }

    bool accept(const MEvent* event) override;

    const CmText& getClassName() const { return className; }
    int getNumber() const { return number; }

private:
    CmText className;
    int number { anyNumber };
};
