#include "media/PVideoClipFilter.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UView.h"
#include "media/PVideoClip.h"

#include <climits>

TARVEX_DEFINE_CLASS(PVideoClipFilter, CmObjectFilter, 0)

PVideoClipFilter::PVideoClipFilter()
    : nameValue(new UStringValue("")),
      nameBox(new UValue()),
      sizeValue(new UIntValue(0, INT_MAX)),
      sizeBox(new UValue()) {
    nameBox->setValue(1);
    nameBox->setClient(this, nameTag);
    sizeBox->setClient(this, sizeTag);
    sizeValue->setEnabled(false);
}

PVideoClipFilter::~PVideoClipFilter() {
    nameBox->setClient(nullptr, 0);
    sizeBox->setClient(nullptr, 0);
}

void PVideoClipFilter::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        CmObjectFilter::update(sender, message);
        return;
    }
    if (value->getTag() == nameTag)
        nameValue->setEnabled(value->getValue() != 0);
    else if (value->getTag() == sizeTag)
        sizeValue->setEnabled(value->getValue() != 0);
    else
        CmObjectFilter::update(sender, message);
}

UView* PVideoClipFilter::createView() {
    auto* view = new UView(URect(0, 0, viewWidth, 2 * rowHeight), nullptr);
    view->addSubview(new UCheckBox(URect(0, 0, boxWidth, rowHeight), nameBox.get(), nullptr));
    view->addSubview(new UValueBox(URect(boxWidth, 0, viewWidth, rowHeight), 0, nameValue.get(), nameTitle, -1));
    view->addSubview(new UCheckBox(URect(0, rowHeight, boxWidth, 2 * rowHeight), sizeBox.get(), nullptr));
    view->addSubview(new UValueBox(URect(boxWidth, rowHeight, viewWidth - unitWidth, 2 * rowHeight), 0, sizeValue.get(),
                                   sizeTitle, -1));
    view->addSubview(
        new UTextDisplay(URect(viewWidth - unitWidth, rowHeight, viewWidth, 2 * rowHeight), 0, nullptr, sizeUnit));
    // The values start enabled as the boxes show.
    update(nameBox.get(), UValue::valueChanged);
    update(sizeBox.get(), UValue::valueChanged);
    return view;
}

void PVideoClipFilter::setSearching(UView*, bool done) {
    nameBox->setEnabled(done);
    sizeBox->setEnabled(done);
    if (done) {
        nameValue->setEnabled(flags & nameFlag);
        sizeValue->setEnabled(flags & sizeFlag);
        return;
    }
    flags = (nameValue->isEnabled() ? nameFlag : 0) | (sizeValue->isEnabled() ? sizeFlag : 0);
    nameValue->setEnabled(false);
    sizeValue->setEnabled(false);
    pattern.setPattern(nameValue->getText().getChars());
    pattern.setCaseSensitive(false);
}

bool PVideoClipFilter::matches(CmObject* object) const {
    auto* clip = dynamic_cast<PVideoClip*>(object);
    if (!clip) return false;
    return !(flags & nameFlag) || pattern.match(clip->getNameText().getChars());
}
