#include "mixerwindows/ZSPFXParamEditor.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"
#include "mixerwindows/ZSPFXHeaderView.h"
#include "mixerwindows/ZSPFXParamEditorView.h"
#include "mixerwindows/ZSPFXSlotText.h"
#include "storage/FDefaultPool.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(ZSPFXParamEditor, UDocWindow, 0)

namespace {

constexpr std::uint32_t viewFollowsEdges { UView::AutosizeMask };

int parameterCount(const ANEffect* effect) {
    return effect != nullptr && effect->getRecord() != nullptr ? effect->getRecord()->numParams : 0;
}

}  // namespace

std::string ZSPFXParamEditor::sectionOf(const ANEffect& effect) {
    return ZSPFXSlotText::section(sectionPrefix, effect, false);
}

ZSPFXParamEditor::ZSPFXParamEditor(const URect& frame, const char* pluginName, ANEffect* newEffect, UValue* newOwner)
    : UDocWindow(frame, windowStyle, pluginName, Placement::ownWindow), effect(newEffect), owner(newOwner) {
    if (owner != nullptr) owner->addDependent(this);
    if (effect == nullptr) return;
    setTitle(ZSPFXSlotText::title(*effect).c_str());
    const std::string section = sectionOf(*effect);
    FDefaultPool* pool = FDefaultPool::getGlobal();
    std::int32_t rows = defaultRows;
    if (pool != nullptr) {
        if (auto* location = dynamic_cast<UPoint*>(pool->getObject(section.c_str(), locationKey, "UPoint")))
            setLocation(*location);
        pool->readInt(section.c_str(), rowsKey, rows);
    }
    rows = std::min(rows, parameterCount(effect));
    view = new ZSPFXParamEditorView(effect, rows, true, 0);
    URect limits;
    view->getSizeLimits(limits);
    setSizeLimits(limits);
    addSubview(view);
    setSize(UPoint(view->getFrame().getWidth(), view->getFrame().getHeight()));
    view->setAutosizeFlags(viewFollowsEdges);
    effect->setEditorWindow(this);
    if (AFxManager::global() != nullptr) effect->setEditorShown(true);
}

ZSPFXParamEditor::~ZSPFXParamEditor() {
    saveState();
    stopWatchingOwner();
}

void ZSPFXParamEditor::stopWatchingOwner() {
    if (owner == nullptr) return;
    owner->removeDependent(this);
    owner = nullptr;
}

void ZSPFXParamEditor::saveState() {
    if (effect == nullptr || effect->getEditorWindow() == nullptr || view == nullptr) return;
    const std::string section = sectionOf(*effect);
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        UPoint location;
        getLocation(location);
        pool->setObject(section.c_str(), locationKey, new UPoint(location));
        pool->setInt(section.c_str(), rowsKey, view->getVisibleRows());
    }
    if (ZSPFXHeaderView* header = view->getHeader()) header->stopWatching();
    if (ZSPContainerValue* values = effect->getParameterValues())
        if (UValue* editorValue = values->getValue(ZSPContainerValue::editorTag)) editorValue->setValue(0);
    if (owner != nullptr) owner->setValue(0);
    effect->setEditorWindow(nullptr);
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(view, nullptr);
    if (AFxManager::global() != nullptr) effect->setEditorShown(false);
    effect = nullptr;
}

void ZSPFXParamEditor::destroy() {
    saveState();
    stopWatchingOwner();
    UDocWindow::destroy();
}

int ZSPFXParamEditor::handleMessage(FMessage* message) {
    // The header shows the program's name and place in the program menu through the effect's values.
    if (message != nullptr && effect != nullptr && message->isNamed(updateProgramMessage)) {
        if (ZSPContainerValue* values = effect->getParameterValues()) values->refreshProgram();
        return 1;
    }
    if (message == nullptr || view == nullptr || !message->isNamed(ZSPFXParamEditorView::updateParameterMessage))
        return UDocWindow::handleMessage(message);
    FMessenger* messenger = FMessenger::getGlobal();
    if (messenger == nullptr) return view->handleMessage(message);
    if (!messenger->isPending(view)) messenger->post(view, new FMessage(ZSPFXParamEditorView::updateParameterMessage));
    return 1;
}

void ZSPFXParamEditor::update(CmObject* sender, FChangeMessage message) {
    if (sender == owner && message == UValue::valueDestroyed) {
        stopWatchingOwner();
        close();
        return;
    }
    UDocWindow::update(sender, message);
}
