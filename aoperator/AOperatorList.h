#pragma once

// The operator prototypes, one per operator type that can be put into the graph (in
// practice one per known plug-in), in the order they were added.

#include "collect/CmArray.h"
#include "collect/CmObject.h"

class AOperator;

class AOperatorList : public CmObject {
    TARVEX_CLASS(AOperatorList)
public:
    AOperatorList() = default;
    ~AOperatorList() override;

    // Gives the prototype the next list index; the counter is never reset.
    bool addPrototype(AOperator* op);
    // The first prototype with exactly this name, or null.
    AOperator* lookupPrototype(const char* name) const;
    int getCount() const { return prototypes.getCount(); }
    AOperator* getAt(int index) const;
    bool removePrototype(AOperator* op);

private:
    CmArray prototypes { 0, 10 };
};
