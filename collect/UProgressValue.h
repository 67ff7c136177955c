#pragma once

// The range and position a progress target drives: the value behind a
// progress display, seen from code that knows no display.

class UProgressValue {
public:
    virtual ~UProgressValue() = default;

    virtual void setMin(int value) = 0;
    virtual void setMax(int value) = 0;
    virtual void setValue(int value) = 0;
    virtual int getValue() const = 0;
};
