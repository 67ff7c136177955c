#include "mixerwindows/ZSPFXEditorWindows.h"

#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FTerminator.h"
#include "gui/geometry/URect.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/ZSPFXEditor.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

namespace {

const FInitializer ZSPFXEditorWindowsStartUpHook(&ZSPFXEditorWindows::startUp, ZSPFXEditorWindows::hookName);
const FTerminator ZSPFXEditorWindowsShutDownHook(&ZSPFXEditorWindows::shutDown, ZSPFXEditorWindows::hookName);

void ZSPFXEditorWindowsTell(ANEffect* effect, const char* name) {
    UWindow* window = effect != nullptr ? effect->getEditorWindow() : nullptr;
    if (window == nullptr) return;
    FMessage message(name);
    window->handleMessage(&message);
}

bool ZSPFXEditorWindowsLivesWithoutHeader(ANEffect& effect) {
    char question[] = ZSP_CAN_DO_LIVE_WITHOUT_TOOLBAR;
    return effect.dispatch(ZspOpCanDo, 0, 0, question) == 1;
}

}  // namespace

bool ZSPFXEditorWindows::startUp() {
    ANEffect::setEditorMaker(&ZSPFXEditorWindows::open);
    ANEffect::setEditorNotices(&ZSPFXEditorWindows::notifyEditorParameter, &ZSPFXEditorWindows::notifyEditorProgram);
    return true;
}

bool ZSPFXEditorWindows::shutDown() {
    ANEffect::setEditorMaker(nullptr);
    ANEffect::setEditorNotices(nullptr, nullptr);
    return true;
}

UWindow* ZSPFXEditorWindows::open(ANEffect* effect, const URect& frame, const char*, UValue* owner, bool generic) {
    if (effect == nullptr) return nullptr;
    if (UWindow* shown = effect->getEditorWindow(); shown != nullptr && !generic && owner == nullptr) {
        shown->select();
        return shown;
    }
    closeEffectEditorWindow(effect);
    const bool withoutHeader = ZSPFXEditorWindowsLivesWithoutHeader(*effect);
    const ZspEffect* record = effect->getRecord();
    if (generic && record != nullptr && record->numParams > genericParameterLimit) generic = false;
    UWindow* window = nullptr;
    if (!effect->hasOwnEditor() || generic)
        window = new ZSPFXParamEditor(frame, effect->getName().c_str(), effect, owner);
    else
        window = new ZSPFXEditor(frame, effect->getName().c_str(), effect, owner, withoutHeader ? noHeaderFlag : 0);
    effect->setEditorWindow(window);
    if (ZSPContainerValue* values = effect->getParameterValues())
        if (UValue* editorValue = values->getValue(ZSPContainerValue::editorTag)) editorValue->setValue(1);
    return window;
}

void ZSPFXEditorWindows::notifyEditorParameter(ANEffect* effect) {
    ZSPFXEditorWindowsTell(effect, updateParameterMessage);
}

void ZSPFXEditorWindows::notifyEditorProgram(ANEffect* effect) {
    ZSPFXEditorWindowsTell(effect, updateProgramMessage);
}
