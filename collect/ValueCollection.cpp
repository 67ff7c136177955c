#include "collect/ValueCollection.h"

#include "collect/ValueIterator.h"

ValueItem* ValueCollection::at(int index) const {
    if (index < 0 || index >= getCount()) return getNullItem();
    auto iterator = createIterator();
    for (int i = 0; i < index; ++i) iterator->next();
    return iterator->current();
}

ValueItem* ValueCollection::find(ValueItem item) const {
    for (auto iterator = createIterator(); !iterator->isDone();) {
        ValueItem* stored = iterator->next();
        if (stored->matches(item)) return stored;
    }
    return getNullItem();
}

bool ValueCollection::contains(ValueItem item) const {
    return find(item) != getNullItem();
}

int ValueCollection::occurrencesOf(ValueItem item) const {
    int count = 0;
    for (auto iterator = createIterator(); !iterator->isDone();)
        if (iterator->next()->matches(item)) ++count;
    return count;
}
