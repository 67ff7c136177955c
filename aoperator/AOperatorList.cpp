#include "aoperator/AOperatorList.h"

#include "aoperator/AOperator.h"
#include "collect/FClass.h"

#include <cstring>

TARVEX_DEFINE_CLASS(AOperatorList, CmObject, 0)

namespace {

int nextListIndex { 1 };

}  // namespace

AOperatorList::~AOperatorList() {
    prototypes.removeAll();
}

bool AOperatorList::addPrototype(AOperator* op) {
    op->setListIndex(nextListIndex++);
    return prototypes.add(op);
}

AOperator* AOperatorList::lookupPrototype(const char* name) const {
    const char* wanted = name != nullptr ? name : "";
    for (int i = 0; i < prototypes.getCount(); ++i) {
        AOperator* op = getAt(i);
        if (std::strcmp(op->getNameText().getChars(), wanted) == 0) return op;
    }
    return nullptr;
}

AOperator* AOperatorList::getAt(int index) const {
    return static_cast<AOperator*>(prototypes.at(index));
}

bool AOperatorList::removePrototype(AOperator* op) {
    const int index = prototypes.indexOfIdentical(op);
    return index >= 0 && prototypes.removeAtIndex(index);
}
