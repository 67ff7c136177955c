#include "zspinterfaces/PAudioExportView.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FMessage.h"
#include "exportengines/CoderEngine.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/URect.h"
#include "gui/windows/UFileSelector.h"
#include "storage/FNPath.h"
#include "zspinterfaces/EngineInfo.h"
#include "zspinterfaces/PAudioExport.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PAudioExportView, UView, 0)

UTranslationRecord PAudioExportView::viewTitle { "Export Audio Parameters" };

namespace {

int schemeMargin() {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(PAudioExportView::marginMetric) : 0;
}

bool isEvent(const char* event, const char* name) {
    return event != nullptr && std::strcmp(event, name) == 0;
}

}  // namespace

PAudioExportView::PAudioExportView(PAudioExport* exporter)
    : UView(URect(0, 0, baseWidth + 4 * schemeMargin(), baseHeight), getTranslatedString(&viewTitle)),
      exporter(exporter) {
    updateOptionView();
}

PAudioExportView::~PAudioExportView() {
    if (shown != nullptr) shown->release();
    if (reported != nullptr) reported->release();
}

void PAudioExportView::updateOptionView() {
    EngineInfo* info = exporter != nullptr ? exporter->getCurrentEngineInfo() : nullptr;
    if (shown != nullptr) {
        removeSubview(shown);
        // The subview's reference and the one kept here.
        shown->release();
        shown->release();
        shown = nullptr;
    }
    if (info == nullptr) return;
    if (info->getEngine() != nullptr && info->getOptionView() == nullptr) {
        FSharedHolder<UView> made(info->getEngine()->createOptionView(true));
        info->setOptionView(made.get());
    }
    UView* panel = info->getOptionView();
    if (panel == nullptr) return;
    panel->retain();
    shown = panel;
    const URect panelFrame = panel->getFrame();
    panel->setFrame(URect(0, 0, panelFrame.getWidth(), panelFrame.getHeight()), false);
    const URect& own = getFrame();
    setFrame(URect(own.left, own.top, own.left + panelFrame.getWidth(), own.top + panelFrame.getHeight()), true);
    panel->retain();
    addSubview(panel);
}

int PAudioExportView::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isNamed(UFileSelector::messageName)) return UView::handleMessage(message);
    const auto* type = dynamic_cast<CmString*>(message->getObjectAttribute(UFileSelector::typeAttribute));
    const char* event = type != nullptr ? type->getChars() : nullptr;
    if (isEvent(event, UFileSelector::newSelectedPathEvent)) {
        keepReportedPath(message);
    } else if (isEvent(event, UFileSelector::newFileTypeEvent)) {
        fileTypeChanged(message);
    } else if (isEvent(event, UFileSelector::okClickedEvent)) {
        keepReportedPath(message);
        if (reported != nullptr && exporter != nullptr) exporter->getExportPath().assignFrom(reported);
        forwardToEngine(message);
    } else if (isEvent(event, UFileSelector::cancelClickedEvent)) {
        forwardToEngine(message);
    }
    return 1;
}

void PAudioExportView::keepReportedPath(FMessage* message) {
    auto* path = dynamic_cast<FNPath*>(message->getObjectAttribute(UFileSelector::selectedPathAttribute));
    if (path == nullptr) return;
    path->retain();
    if (reported != nullptr) reported->release();
    reported = path;
}

// The engine shown so far hears of the switch first; then the new type's engine is shown.
void PAudioExportView::fileTypeChanged(FMessage* message) {
    const auto* fileType = dynamic_cast<FFileType*>(message->getObjectAttribute(UFileSelector::fileTypeAttribute));
    if (fileType == nullptr || exporter == nullptr) return;
    forwardToEngine(message);
    exporter->selectEngineByFileType(fileType);
    updateOptionView();
}

int PAudioExportView::forwardToEngine(FMessage* message) {
    CoderEngine* engine = exporter != nullptr ? exporter->getCurrentEngine() : nullptr;
    return engine != nullptr ? engine->handleMessage(message) : 0;
}
