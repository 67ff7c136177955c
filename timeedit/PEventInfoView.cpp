#include "timeedit/PEventInfoView.h"

#include "collect/FClass.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(PEventInfoView, UView, 0)

PEventInfoView::PEventInfoView(const URect& frame, MEvent* event) : UView(frame, nullptr), event(event) {
    if (!event) return;
    event->retain();
    event->addDependent(this);
}

PEventInfoView::~PEventInfoView() {
    if (!event) return;
    event->removeDependent(this);
    event->release();
}

void PEventInfoView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == event) {
        eventChanged();
        return;
    }
    UView::update(sender, message);
}
