#include "remote/PRemoteContainerView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"

TARVEX_DEFINE_CLASS(PRemoteContainerView, URowColumn, 0)

PRemoteContainerView::~PRemoteContainerView() {
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view)) view->removeDependent(this);
}

bool PRemoteContainerView::addSubview(UView* view) {
    if (!URowColumn::addSubview(view)) return false;
    view->addDependent(this);
    return true;
}

void PRemoteContainerView::update(CmObject* sender, FChangeMessage message) {
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view))
        if (view == sender) changed(message);
}

int PRemoteContainerView::handleMessage(FMessage* message) {
    if (!message->isNamed(applyMessage)) return URowColumn::handleMessage(message);
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view)) view->handleMessage(message);
    return 1;
}
