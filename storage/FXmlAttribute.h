#pragma once

// One attribute of a tag that the XML stream reader read or the writer writes:
// a name and a value.

#include "collect/CmObject.h"
#include "collect/CmText.h"

class FXmlAttribute : public CmObject {
    TARVEX_CLASS(FXmlAttribute)

    FXmlAttribute() = default;
    FXmlAttribute(const char* name, const char* value) : name(name), value(value) { }

    CmObject* clone() const override { return new FXmlAttribute(*this); }

    const CmText& getName() const { return name; }
    const CmText& getValue() const { return value; }
    CmText& getName() { return name; }
    CmText& getValue() { return value; }

private:
    CmText name;
    CmText value;
};
