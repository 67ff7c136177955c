#include "zspmixer/ZSPRecordFilesPanel.h"

#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPRecordDialog.h"

namespace {

const FInitializer startUpHook(&ZSPRecordFilesPanel::startUp, ZSPRecordFilesPanel::startUpHookName,
                               ZSPRecordFilesPanel::startUpPredecessor);

}  // namespace

// A start-up without a studio is no failure of the program's start.
bool ZSPRecordFilesPanel::startUp() {
    if (PStudio* studio = PStudio::get()) studio->addPanelMaker(panelName, nullptr, &create);
    return true;
}

// The driver is asked for when the item is chosen: the studio may have made it anew since
// start-up. Without one there are no channels to name.
CmObject* ZSPRecordFilesPanel::create(void*) {
    ZSPDeck* deck = ZSPDeck::global();
    if (!deck) return nullptr;
    FSharedHolder<ZSPRecordDialog> dialog(new ZSPRecordDialog(deck, ZSPDeck::channelCount));
    dialog->run();
    return nullptr;
}
