#pragma once

#include "collect/CmObject.h"

namespace transport::test {

// Counts the change notifications (message 1) that reach it as a dependent.
class ChangeCounter : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        if (message == 1) ++count;
    }
    int count { 0 };
};

}  // namespace transport::test
