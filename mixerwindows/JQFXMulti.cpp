#include "mixerwindows/JQFXMulti.h"

#include "collect/FClass.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPFileMenu.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(JQFXMulti, UImage, 0)

namespace {

using B = JQMixerBitmaps;

constexpr int JQFXMultiTextColor { 3 };
constexpr int JQFXMultiEditBackground { 0 };
constexpr int JQFXMultiFontA { 2 };
constexpr int JQFXMultiFontB { 1 };
constexpr std::uint16_t JQFXMultiSwitchStyle { 513 };
constexpr int JQFXMultiWidth { 100 };
constexpr int JQFXMultiHeight { 200 };

URect JQFXMultiAt(int left, int top, int width, int height) {
    return URect(left, top, left + width, top + height);
}

UFont JQFXMultiFont(int index) {
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(index);
    font.setColor(UColor(JQFXMultiTextColor));
    return font;
}

}  // namespace

JQFXMulti::JQFXMulti(ANEffect* newEffect)
    : UImage(URect(0, 0, JQFXMultiWidth, JQFXMultiHeight), nullptr), effect(newEffect) {
    addBitmap(B::get(backgroundBitmap));
    build();
    if (effect != nullptr) effect->addDependent(this);
}

JQFXMulti::~JQFXMulti() {
    stopObserving();
    if (editorButton != nullptr) editorButton->release();
}

void JQFXMulti::stopObserving() {
    if (effect != nullptr) effect->removeDependent(this);
    effect = nullptr;
    if (onValue != nullptr) onValue->removeDependent(this);
    onValue = nullptr;
    if (programName != nullptr) programName->removeDependent(this);
    programName = nullptr;
}

void JQFXMulti::build() {
    if (effect == nullptr) return;
    if (UBitmap* background = B::get(backgroundBitmap))
        setFrame(URect(0, 0, background->getWidth(), background->getHeight()), true);
    setTitle(effect->getName().c_str());
    const UFont fontA = JQFXMultiFont(JQFXMultiFontA);
    ZSPContainerValue* values = effect->getParameterValues();
    if (effect->getSlotKind() != kindWithoutSwitch && values != nullptr) {
        onValue = values->getValue(ZSPContainerValue::onTag);
        if (onValue != nullptr) {
            onValue->addDependent(this);
            onValue->setValue(effect->isActive() ? 1 : 0);
        }
        addSubview(new USwitch(JQFXMultiAt(3, 5, 15, 13), onValue, B::get(onBitmap), JQFXMultiSwitchStyle));
    }
    auto* name = new ULabel(JQFXMultiAt(21, 5, 88, 13), effect->getName().c_str(), ULabel::alignLeft, ULabel::fitWidth);
    name->setFont(JQFXMultiFont(JQFXMultiFontB));
    addSubview(name);
    if (editorButton == nullptr) {
        editorButton = new UValue;
        editorButton->setClient(this, editorTag);
    }
    addSubview(new USwitch(JQFXMultiAt(115, 21, 28, 15), editorButton, B::get(editorBitmap), JQFXMultiSwitchStyle));
    programName = values != nullptr ? values->getValue(ZSPContainerValue::programNameTag) : nullptr;
    if (programName != nullptr) programName->addDependent(this);
    programEdit = new UTextEdit(JQFXMultiAt(114, 6, 117, 11), 0, programName, "");
    programEdit->setBackground(UBrush(JQFXMultiEditBackground));
    programEdit->setFont(fontA);
    programEdit->setDisplayOption(1);
    addSubview(programEdit);
    programLabel = new ULabel(JQFXMultiAt(155, 22, 40, 11), "", ULabel::alignLeft, ULabel::fitWidth);
    programLabel->setFont(fontA);
    addSubview(programLabel);
    showProgram();
    auto* file = new ZSPFileMenu(JQFXMultiAt(235, 5, 45, 13), effect, 0);
    file->setFont(fontA);
    addSubview(file);
}

void JQFXMulti::showProgram() {
    if (effect == nullptr || programLabel == nullptr) return;
    char text[32];
    std::snprintf(text, sizeof text, programFormat, effect->getProgram() + 1);
    programLabel->setTitle(text);
}

void JQFXMulti::update(CmObject* sender, FChangeMessage message) {
    if (effect != nullptr && sender == effect && message == ANEffect::goingAway) {
        stopObserving();
        return;
    }
    if (sender == onValue && onValue != nullptr && message == UValue::valueDestroyed) {
        onValue->removeDependent(this);
        onValue = nullptr;
        return;
    }
    if (sender == programName && programName != nullptr && message == UValue::valueDestroyed) {
        programName->removeDependent(this);
        programName = nullptr;
        return;
    }
    if (sender == editorButton && editorButton != nullptr) {
        if (effect != nullptr) openEditor();
        return;
    }
    UImage::update(sender, message);
}

void JQFXMulti::openEditor() {
    if (UWindow* window = effect->openEditor(URect(100, 100, 385, 128), editorTitle, nullptr, true)) window->show();
}
