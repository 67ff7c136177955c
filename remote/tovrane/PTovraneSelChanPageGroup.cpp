#include "remote/tovrane/PTovraneSelChanPageGroup.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "gui/values/UValue.h"
#include "remote/tovrane/PTovraneRemoteBank.h"

TARVEX_DEFINE_CLASS(PTovraneSelChanPageGroup, PTovranePageGroup, 0)

PTovraneSelChanPageGroup::~PTovraneSelChanPageGroup() {
    if (selectValue) selectValue->removeDependent(this);
}

bool PTovraneSelChanPageGroup::activate() {
    if (selectValue) selectValue->removeDependent(this);
    PChannel* channel = bank ? bank->getSelectedChannel() : nullptr;
    selectValue = channel ? channel->getParameter(selectTag) : nullptr;
    if (selectValue) selectValue->addDependent(this);
    return true;
}

bool PTovraneSelChanPageGroup::deactivate() {
    if (selectValue) selectValue->removeDependent(this);
    selectValue = nullptr;
    return true;
}

void PTovraneSelChanPageGroup::update(CmObject* sender, FChangeMessage message) {
    if (message == UValue::valueDestroyed && sender == selectValue) {
        selectValue = nullptr;
        return;
    }
    if (message != UValue::valueChanged || !sender || sender != selectValue) return;
    deactivate();
    activate();
    if (bank) bank->showPageGroup(this, true);
}

CmText PTovraneSelChanPageGroup::selectedChannelName() const {
    PChannel* channel = bank ? bank->getSelectedChannel() : nullptr;
    return channel ? channel->getNameText() : CmText(noChannelText);
}

void PTovraneSelChanPageGroup::formatTitle(CmText& out) const {
    formatPlainTitle(out, selectedChannelName().getChars());
}
