#include "remote/tovrane/PTovraneDS2416DynamicsPageGroup.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "remote/tovrane/PTovraneDynamicsType.h"
#include "remote/tovrane/PTovraneRemoteBank.h"

TARVEX_DEFINE_CLASS(PTovraneDS2416DynamicsPageGroup, PTovraneZSPDynamicsPageGroup, 0)

PTovraneDS2416DynamicsPageGroup::~PTovraneDS2416DynamicsPageGroup() {
    if (typeValue) typeValue->removeDependent(this);
}

bool PTovraneDS2416DynamicsPageGroup::activate() {
    PTovraneZSPDynamicsPageGroup::activate();
    if (typeValue) typeValue->removeDependent(this);
    typeValue = bank && getDynamicsType() ? bank->getValueOf(typeTag, getDynamicsType()->device, -2) : nullptr;
    if (typeValue) typeValue->addDependent(this);
    return true;
}

bool PTovraneDS2416DynamicsPageGroup::deactivate() {
    if (typeValue) typeValue->removeDependent(this);
    typeValue = nullptr;
    return PTovraneZSPDynamicsPageGroup::deactivate();
}

UValue* PTovraneDS2416DynamicsPageGroup::getStripParameter(int strip) const {
    return strip == 0 ? typeValue : PTovraneZSPDynamicsPageGroup::getStripParameter(strip);
}

bool PTovraneDS2416DynamicsPageGroup::getStripParameterName(int strip, CmText& text) const {
    if (strip != 0) return PTovraneZSPDynamicsPageGroup::getStripParameterName(strip, text);
    if (!typeValue) return false;
    typeValue->toString(text);
    return true;
}

bool PTovraneDS2416DynamicsPageGroup::getStripParameterText(int strip, CmText& text, int width) const {
    if (strip != 0) return PTovraneZSPDynamicsPageGroup::getStripParameterText(strip, text, width);
    if (!typeValue) return false;
    CmText shown;
    typeValue->toDisplayString(shown);
    text.assign(PTovraneRemote::fitText(shown.getChars(), width, PUniRemote::alignCentre).c_str());
    return true;
}

void PTovraneDS2416DynamicsPageGroup::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == typeValue) {
        if (message == UValue::valueDestroyed) {
            typeValue = nullptr;
            return;
        }
        if (message != UValue::valueChanged || !bank) return;
        const int type = typeValue->getValue();
        if (type < 0 || type >= PTovraneDynamicsType::typeCount) return;
        const std::string name = std::string("Dyn") + PTovraneDynamicsType::types[type].name;
        // The group of the new type takes over; this one is deactivated by it.
        bank->handlePageCommand(name.c_str());
        return;
    }
    PTovraneZSPDynamicsPageGroup::update(sender, message);
}
