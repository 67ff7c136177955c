#include "mixerwindows/PPluginManagerEditor.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "devices/PStudio.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"
#include "gui/views/UMultiPane.h"
#include "mixerwindows/AFXFilterView.h"
#include "mixerwindows/PZSPPluginView.h"

TARVEX_DEFINE_CLASS(PPluginManagerEditor, UDialog, 0)

namespace {

UTranslationRecord pluginManagerTitle { PPluginManagerEditor::panelName };
UTranslationRecord pluginManagerPaneTitle { "ZSP Plug-ins" };
UTranslationRecord pluginManagerLv2Title { "LV2 Plugins" };

const FInitializer pluginManagerHook(&PPluginManagerEditor::startUp, PPluginManagerEditor::startUpHookName,
                                     PZSPPluginView::startUpHookName);

}  // namespace

PPluginManagerEditor::PPluginManagerEditor()
    : UDialog(URect(100, 100, 300, 300), windowStyle, getTranslatedString(&pluginManagerTitle)) {
    const URect frame(0, 0, viewSide, viewSide);
    auto* holder = new UView(frame, nullptr);
    panes = new UMultiPane(frame, false);
    holder->addSubview(panes);
    pluginView = new PZSPPluginView(frame, getTranslatedString(&pluginManagerPaneTitle));
    panes->addSubview(pluginView);
    AFXFilterView* lv2 = AFXFilterView::make(frame, getTranslatedString(&pluginManagerLv2Title));
    if (lv2 != nullptr) panes->addSubview(lv2);
    addSubview(holder);
    // The pane recounts its plug-ins' uses at the window's idle ticks, as the list window does.
    if (lv2 != nullptr) lv2->requestTicks();
    setSizeLimits(URect(minimumWidth, minimumHeight, maximumSide, maximumSide));
    setSize(UPoint(viewSide, viewSide));
}

// A start-up without a studio is no failure of the program's start.
bool PPluginManagerEditor::startUp() {
    if (PStudio* studio = PStudio::get()) studio->addPanelMaker(panelName, nullptr, &open);
    return true;
}

CmObject* PPluginManagerEditor::open(void*) {
    auto* window = new PPluginManagerEditor();
    window->show();
    return nullptr;
}
