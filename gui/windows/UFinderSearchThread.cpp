#include "gui/windows/UFinderSearchThread.h"

#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/windows/UFinderView.h"

int UFinderSearchThread::run() {
    view->setRunning(true);
    view->runSearch();
    FMessenger::getGlobal()->post(view, new FMessage(UFinderView::searchEndedId));
    return 0;
}
