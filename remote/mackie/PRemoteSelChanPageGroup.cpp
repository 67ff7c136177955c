#include "remote/mackie/PRemoteSelChanPageGroup.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "gui/values/UValue.h"
#include "remote/PUniRemote.h"
#include "remote/mackie/PPageGroupRemoteBank.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(PRemoteSelChanPageGroup, PRemotePageGroup, 0)

PRemoteSelChanPageGroup::PRemoteSelChanPageGroup(PPageGroupRemoteBank* bank, const char* name, UIntValue* pageValue,
                                                 int line0Row, int line1Row, const std::uint8_t* cellWidths)
    : PRemotePageGroup(name, pageValue, line0Row, line1Row, cellWidths), bank(bank) {
}

PRemoteSelChanPageGroup::~PRemoteSelChanPageGroup() {
    if (selectValue) selectValue->removeDependent(this);
}

bool PRemoteSelChanPageGroup::activate() {
    PChannel* channel = bank ? bank->getSelectedChannel() : nullptr;
    selectValue = channel ? channel->getParameter(PUniRemote::selectedChannelTag) : nullptr;
    if (selectValue) selectValue->addDependent(this);
    return true;
}

bool PRemoteSelChanPageGroup::deactivate() {
    if (selectValue) selectValue->removeDependent(this);
    selectValue = nullptr;
    return true;
}

std::string PRemoteSelChanPageGroup::formatTitle() const {
    const PChannel* channel = bank ? bank->getSelectedChannel() : nullptr;
    std::string second = noChannelText;
    if (channel) {
        second = channel->getNameText().getChars();
        if (channel->isKindOf(midiChannelClass)) second += " (MIDI)";
    }
    return title(name.getChars(), second, pageValue->getValue(), getPageCount());
}

bool PRemoteSelChanPageGroup::getUnavailableText(std::string& text) const {
    const PChannel* channel = bank ? bank->getSelectedChannel() : nullptr;
    if (!channel || unavailableClass.isEmpty() || !channel->isKindOf(unavailableClass.getChars())) return false;
    text = unavailableText;
    return true;
}

void PRemoteSelChanPageGroup::update(CmObject* sender, FChangeMessage message) {
    if (sender != selectValue) return;
    if (message == UValue::valueDestroyed) {
        selectValue = nullptr;
        return;
    }
    if (message != UValue::valueChanged) return;
    deactivate();
    activate();
    if (bank && bank->getCurrentGroup() == this) bank->showPageGroup(this, true);
}
