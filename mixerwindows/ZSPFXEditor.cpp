#include "mixerwindows/ZSPFXEditor.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQFXMulti.h"
#include "mixerwindows/ZSPFXEditorView.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "mixerwindows/ZSPFXSlotText.h"
#include "storage/FDefaultPool.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

TARVEX_DEFINE_CLASS(ZSPFXEditor, UDocWindow, 0)

namespace {

constexpr const char* editorUpdateProgramMessage { "Update Program" };

}  // namespace

std::string ZSPFXEditor::sectionOf(const ANEffect& effect) {
    return ZSPFXSlotText::section(sectionPrefix, effect, true);
}

ZSPFXEditor::ZSPFXEditor(const URect& frame, const char* pluginName, ANEffect* newEffect, UValue* newOwner,
                         std::uint32_t viewFlags)
    : UDocWindow(frame, windowStyle, pluginName, Placement::ownWindow), effect(newEffect), owner(newOwner) {
    if (owner != nullptr) owner->addDependent(this);
    if (effect == nullptr) return;
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (auto* location = dynamic_cast<UPoint*>(pool->getObject(sectionOf(*effect).c_str(), locationKey, "UPoint")))
            setLocation(*location);
    setTitle(ZSPFXSlotText::title(*effect).c_str());
    if (AFxManager::global() == nullptr || !effect->hasOwnEditor()) {
        showCompactStrip();
        return;
    }
    auto* view = new ZSPFXEditorView(pluginName, effect, viewFlags);
    addSubview(view);
    try {
        if (!view->isEditorOpen()) view->openEditor();
        content = view;
    } catch (...) {
        // A plug-in that fails to open its editor leaves the window empty.
        removeSubview(view);
        view->release();
    }
}

// A plug-in without an editor of its own shows its compact strip, and the window takes its size.
void ZSPFXEditor::showCompactStrip() {
    auto* strip = new JQFXMulti(effect);
    addSubview(strip);
    content = strip;
    genericContent = true;
    setSize(UPoint(strip->getFrame().getWidth(), strip->getFrame().getHeight()));
}

ZSPFXEditor::~ZSPFXEditor() {
    saveLocation();
    stopWatchingOwner();
}

void ZSPFXEditor::stopWatchingOwner() {
    if (owner == nullptr) return;
    owner->removeDependent(this);
    owner = nullptr;
}

void ZSPFXEditor::saveLocation() {
    if (effect == nullptr) return;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        UPoint location;
        getLocation(location);
        pool->setObject(sectionOf(*effect).c_str(), locationKey, new UPoint(location));
    }
    if (ZSPContainerValue* values = effect->getParameterValues())
        if (UValue* editorValue = values->getValue(ZSPContainerValue::editorTag)) editorValue->setValue(0);
    if (owner != nullptr) owner->setValue(0);
    if (auto* view = dynamic_cast<ZSPFXEditorView*>(content)) view->closeEditor();
    if (effect->getEditorWindow() == this) effect->setEditorWindow(nullptr);
    effect = nullptr;
}

void ZSPFXEditor::destroy() {
    saveLocation();
    stopWatchingOwner();
    UDocWindow::destroy();
}

int ZSPFXEditor::handleMessage(FMessage* message) {
    if (message == nullptr || content == nullptr || !message->isNamed(editorUpdateProgramMessage))
        return UDocWindow::handleMessage(message);
    if (FMessenger* messenger = FMessenger::getGlobal()) {
        if (!messenger->isPending(content)) messenger->post(content, new FMessage(editorUpdateProgramMessage));
        return 1;
    }
    return content->handleMessage(message);
}

bool ZSPFXEditor::keyDown(const UKeyCode& key) {
    return content != nullptr ? content->keyDown(key) : UDocWindow::keyDown(key);
}

bool ZSPFXEditor::keyUp(const UKeyCode& key) {
    return content != nullptr ? content->keyUp(key) : UDocWindow::keyUp(key);
}

void ZSPFXEditor::update(CmObject* sender, FChangeMessage message) {
    if (sender == owner && message == UValue::valueDestroyed) {
        stopWatchingOwner();
        close();
        return;
    }
    UDocWindow::update(sender, message);
}

void closeEffectEditorWindow(ANEffect* effect) {
    if (effect == nullptr) return;
    UWindow* window = effect->getEditorWindow();
    if (auto* editor = dynamic_cast<ZSPFXEditor*>(window)) {
        editor->saveLocation();
        editor->close();
    } else if (auto* generic = dynamic_cast<ZSPFXParamEditor*>(window)) {
        generic->saveState();
        generic->close();
    }
    effect->setEditorShown(false);
}
