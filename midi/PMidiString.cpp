#include "midi/PMidiString.h"

#include "collect/CmLinkedList.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PMidiString, PMidiEvent, 0)

PMidiString::PMidiString() {
    setPayload(new CmLinkedList());
}

PMidiString::PMidiString(const PMidiString& other) : PMidiString() {
    PEvent::setStart(other.getStart());
    PEvent::setLength(other.getLength());
    setSource(other.getSource());
    for (int index = 0; index < other.getCount(); ++index) add(static_cast<PMidiEvent*>(other.at(index)->clone()));
}

PMidiString::~PMidiString() {
    while (PMidiEvent* item = removeFirst()) item->release();
}

CmLinkedList* PMidiString::items() const {
    return static_cast<CmLinkedList*>(getPayload());
}

int PMidiString::getCount() const {
    return items()->getCount();
}

PMidiEvent* PMidiString::at(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return static_cast<PMidiEvent*>(items()->at(index));
}

void PMidiString::add(PMidiEvent* item) {
    if (item) items()->add(item);
}

PMidiEvent* PMidiString::removeAt(int index) {
    PMidiEvent* item = at(index);
    if (item) items()->removeAtIndex(index);
    return item;
}
