#include "collect/ValueArrayIterator.h"

#include "collect/ValueArray.h"

bool ValueArrayIterator::isDone() const {
    return index < 0 || index >= array->getCount();
}

ValueItem* ValueArrayIterator::next() {
    if (isDone()) return array->getNullItem();
    return array->at(index++);
}

ValueItem* ValueArrayIterator::previous() {
    if (isDone()) return array->getNullItem();
    return array->at(index--);
}

ValueItem* ValueArrayIterator::current() const {
    return array->at(index);
}

void ValueArrayIterator::goLast() {
    index = array->getCount() - 1;
}
