#include "media/PGetTimeDialog.h"

#include "collect/FClass.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "transport/TTime.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeValue.h"

TARVEX_DEFINE_CLASS(PGetTimeDialog, UModalDialog, 0)

namespace {

constexpr std::int32_t dialogStyle { 1 };
constexpr std::uint16_t fieldFlags { UTextDisplay::framed };

int metric(const UScheme* scheme, int index, int fallback) {
    return scheme ? scheme->getMetric(index) : fallback;
}

int dialogHeight() {
    return PGetTimeDialog::heightRows * metric(UScheme::getCurrent(), PGetTimeDialog::rowMetric, 20);
}

}  // namespace

PGetTimeDialog::PGetTimeDialog(const TTime* time, const char* title)
    : UModalDialog(URect(0, 0, width, dialogHeight()), dialogStyle, title),
      timeValue(time ? new TTimeValue(*time, false) : new TTimeValue()) {
    const int inset = metric(getScheme(), insetMetric, 8);
    const int controlHeight = metric(getScheme(), controlMetric, 20);
    const URect inner(inset, inset, width - inset, getHeight() - inset);
    auto* frame = new UFrame(inner, UFrame::plainStyle, nullptr);
    frame->setAutosizeFlags(followAllEdges);
    addSubview(frame);
    const int top = inner.top + (inner.getHeight() - controlHeight) / 2;
    const URect field(inner.left + inset, top, inner.left + inset + controlWidth, top + controlHeight);
    timeControl = new TTimeControl(field, fieldFlags, timeValue.get(), positionTitle, titleWidth);
    addSubview(timeControl);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

PGetTimeDialog::~PGetTimeDialog() = default;

const TTime& PGetTimeDialog::getTime() const {
    return timeValue->getTime();
}

void PGetTimeDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged || value == timeValue.get()) {
        UModalDialog::update(sender, message);
        return;
    }
    if (value->getTag() == okTag) {
        cancelled = false;
        close();
        return;
    }
    if (value->getTag() == cancelTag) {
        close();
        return;
    }
    UModalDialog::update(sender, message);
}
