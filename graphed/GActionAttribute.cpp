#include "graphed/GActionAttribute.h"

#include "collect/FClass.h"

#include <cstring>
#include <ios>
#include <ostream>

TARVEX_DEFINE_CLASS(GActionAttribute, CmObject, 0)

GActionAttribute::GActionAttribute(const char* name, std::intptr_t value, std::int16_t kind)
    : name(name), value(value), kind(kind) {
    if (kind == retainedObjectKind && getObject()) getObject()->retain();
}

GActionAttribute::GActionAttribute(const GActionAttribute& other)
    : CmObject(other), name(other.name), value(other.value), kind(other.kind) {
    if (kind == retainedObjectKind && getObject()) getObject()->retain();
}

GActionAttribute::~GActionAttribute() {
    if (kind == retainedObjectKind && getObject()) getObject()->release();
}

void GActionAttribute::printOn(std::ostream& out) const {
    out << "Action Attribute - " << name;
    if (!isObject()) {
        out << ": 0x" << std::hex << value << std::dec;
        return;
    }
    out << '\n';
    if (CmObject* object = getObject()) object->printOn(out);
}

bool GActionAttribute::hasName(const char* other) const {
    return std::strcmp(name.getChars(), other ? other : "") == 0;
}

// An integer attribute becomes a retained object, as a new object attribute would be.
void GActionAttribute::setObject(CmObject* object) {
    CmObject* old = getObject();
    if (!isObject()) kind = retainedObjectKind;
    if (kind == retainedObjectKind && object) object->retain();
    value = reinterpret_cast<std::intptr_t>(object);
    if (kind == retainedObjectKind && old) old->release();
}
