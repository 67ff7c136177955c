#pragma once

// The manipulator of a press that was handled at once (a click that only
// selected, a double click that opened): it tracks nothing and finishes with
// the result it was made with.

#include "graphed/GManipulator.h"

class GNullManipulator : public GManipulator {
    TARVEX_CLASS(GNullManipulator)

    GNullManipulator() : result(true) { }
    explicit GNullManipulator(bool result) : result(result) { }

    bool finish() override { return result; }

private:
    bool result { true };
};
