#include "zspinterfaces/ANEffect.h"

#include "collect/FClass.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AFxGraphClient.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxMixerClient.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(ANEffect, FShared, 0)

namespace {

constexpr std::intptr_t indexedNamesVersion = 1;
// Sizes a plug-in reports beyond this would overflow the record's 32-bit size field.
constexpr std::int64_t maxBankSize = 0x7FFFFF00;

ANEffect::EditorMaker anEffectEditorMaker { nullptr };
ANEffect::EditorNotice anEffectParameterNotice { nullptr };
ANEffect::EditorNotice anEffectProgramNotice { nullptr };

}  // namespace

void ANEffect::setEditorMaker(EditorMaker maker) {
    anEffectEditorMaker = maker;
}

void ANEffect::setEditorNotices(EditorNotice parameterChanged, EditorNotice programChanged) {
    anEffectParameterNotice = parameterChanged;
    anEffectProgramNotice = programChanged;
}

// The manager is made on the GUI thread; an instance without one lives in a test's thread.
bool ANEffect::onGuiThread() const {
    return manager == nullptr || manager->isOnCreatorThread();
}

void ANEffect::noticeForEditor(std::uint8_t notices) {
    if (!onGuiThread()) {
        markedNotices.fetch_or(notices, std::memory_order_release);
        if (manager != nullptr) manager->markEditorNotices();
        return;
    }
    tellEditor(notices);
}

void ANEffect::deliverEditorNotices() {
    const std::uint8_t notices = markedNotices.exchange(0, std::memory_order_acq_rel);
    if (notices != 0) tellEditor(notices);
}

// A program sets every parameter: the program's notice comes before the parameters' one.
void ANEffect::tellEditor(std::uint8_t notices) {
    if (editorWindow == nullptr) return;
    if ((notices & programNotice) != 0 && anEffectProgramNotice != nullptr) anEffectProgramNotice(this);
    if ((notices & (programNotice | parameterNotice)) != 0 && anEffectParameterNotice != nullptr)
        anEffectParameterNotice(this);
}

UWindow* ANEffect::openEditor(const URect& frame, const char* title, UValue* owner, bool generic) {
    return anEffectEditorMaker != nullptr ? anEffectEditorMaker(this, frame, title, owner, generic) : nullptr;
}

ANEffect::ANEffect() = default;

ANEffect::ANEffect(AFxManager* manager, ZspEffect* record, std::int32_t effectId, std::int32_t serial)
    : manager(manager), record(record), serial(serial), effectId(effectId) {
}

ANEffect::~ANEffect() {
    announceGoing();
}

void ANEffect::makeParameterValues() {
    if (!parameterValues) parameterValues.reset(new ZSPContainerValue(this));
}

void ANEffect::announceGoing() {
    if (parameterValues) parameterValues->detach();
    parameterValues.reset();
    CmObject::changed(goingAway);
}

void ANEffect::tellViews() {
    if (AFxMixerClient* mixer = manager != nullptr ? manager->getMixer() : nullptr) mixer->effectChanged(this);
}

int ANEffect::setParameter(std::int32_t parameter, float value) {
    if (record == nullptr || parameter < 0 || parameter >= record->numParams || faulted) return -1;
    record->setParameter(record, parameter, value);
    changed = true;
    tellViews();
    noticeForEditor(parameterNotice);
    return 0;
}

float ANEffect::getParameter(std::int32_t parameter) {
    if (record == nullptr || parameter < 0 || parameter >= record->numParams) return 0.0f;
    return record->getParameter(record, parameter);
}

bool ANEffect::parameterCode(std::int32_t parameter, int& code, int& first, int& second) const {
    switch (slotKind) {
    case slotSend: code = codeSendParameter; break;
    case slotMasterInsert: code = codeMasterParameter; break;
    case slotInstrument:
        if (slot >= AEngineLayout::effectSlots) return false;
        code = codeInstrumentParameter;
        break;
    case slotChannelInsert:
        if (parameter >= recordedInsertParameters) return false;
        code = codeFirstInsert + slot % AEngineLayout::insertSlots;
        first = engineChannel;
        second = parameter + 1;
        return true;
    default: return false;
    }
    first = slot;
    second = parameter;
    return true;
}

bool ANEffect::programCode(int& code, int& first, int& second) const {
    switch (slotKind) {
    case slotSend: code = codeSendProgram; break;
    case slotMasterInsert: code = codeMasterProgram; break;
    case slotChannelInsert:
        code = codeFirstInsert + slot % AEngineLayout::insertSlots;
        first = engineChannel;
        second = 0;
        return true;
    default: return false;
    }
    first = slot;
    second = 0;
    return true;
}

void ANEffect::recordChange(int code, float value, int first, int second) {
    if (AFxMixerClient* mixer = manager != nullptr ? manager->getMixer() : nullptr)
        mixer->recordAutomation(code, value, first, second);
}

void ANEffect::setAutomatedValue(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    int code = 0;
    int first = 0;
    int second = 0;
    switch (automationMode) {
    case modeProgram: {
        const int programs = record->numPrograms;
        dispatch(ZspOpSetProgram, 0, static_cast<std::intptr_t>(std::lround(value * (programs - 1))));
        if (programCode(code, first, second)) recordChange(code, value, first, second);
        break;
    }
    case modeSelectParameter: selectParameter(static_cast<std::int32_t>(value * (record->numParams - 1))); return;
    case modeParameter:
        if (selectedParameter >= record->numParams || faulted) return;
        record->setParameter(record, selectedParameter, value);
        changed = true;
        if (parameterCode(selectedParameter, code, first, second)) recordChange(code, value, first, second);
        break;
    default: return;
    }
    tellViews();
    noticeForEditor(automationMode == modeProgram ? programNotice : parameterNotice);
}

// The step is recorded as the program's place among the programs (0..1), which playback
// turns back into the same program.
void ANEffect::stepProgram(bool up) {
    const int next = getProgram() + (up ? 1 : -1);
    if (next < 0 || next >= record->numPrograms) return;
    dispatch(ZspOpSetProgram, 0, next);
    int code = 0;
    int first = 0;
    int second = 0;
    if (programCode(code, first, second))
        recordChange(code, record->numPrograms > 1 ? static_cast<float>(next) / (record->numPrograms - 1) : 0.0f, first,
                     second);
    tellViews();
    noticeForEditor(programNotice);
    automationMode = modeProgram;
}

std::intptr_t ANEffect::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* pointer,
                                 float option) {
    if (faulted) return 0;
    return record->dispatcher(record, opcode, index, value, pointer, option);
}

// Marked first: switching off then calls nothing of the plug-in.
void ANEffect::markFaulted() {
    faulted = true;
    setActive(false);
}

int ANEffect::setActive(bool switchOn) {
    if (switchOn && (faulted || heldOff)) {
        if (manager != nullptr) {
            char text[512];
            std::snprintf(text, sizeof text, faulted ? AFxManager::faultedOffText : AFxManager::heldOffText,
                          name.c_str());
            manager->refuse(text);
        }
        switchOn = false;
    }
    try {
        bool graphTook = false;
        AFxGraphClient* graph = manager != nullptr ? manager->getGraph() : nullptr;
        if (graph != nullptr && slot < AEngineLayout::effectSlots &&
            (slotKind == slotSend || slotKind == slotMasterInsert || slotKind == slotInstrument)) {
            graph->switchSlot(slotKind, slot, switchOn);
            graphTook = true;
        }
        const bool switchedOff = on && !switchOn;
        if (switchOn && !on) {
            if (!graphTook) resume();
            on = true;
        } else if (switchedOff) {
            on = false;
        }
        tellEngine();
        if (switchedOff) suspend();
        return 1;
    } catch (...) {
        return 0;
    }
}

void ANEffect::tellEngine() {
    // Past the engine's slots (the dither) the caller hands the engine the record itself.
    if ((slotKind == slotSend || slotKind == slotMasterInsert) && slot >= AEngineLayout::effectSlots) return;
    switch (slotKind) {
    case slotSend: VE_setParam(0, VE_ParamSendEffectOn, on ? 1 : 0, 0, slot); break;
    case slotMasterInsert: VE_setParam(0, VE_ParamMasterInsertOn, on ? 1 : 0, 1, slot); break;
    case slotChannelInsert:
        if (AEngineLayout::isSubmixer(engineChannel))
            VE_setSubMixerInsert(engineChannel - AEngineLayout::audioChannels, slot, on ? record : nullptr);
        else
            VE_setInsert(engineChannel, slot, on ? record : nullptr);
        break;
    default: break;
    }
}

void ANEffect::selectParameter(std::int32_t parameter) {
    selectedParameter = std::clamp<std::int32_t>(parameter, 0, std::max(record->numParams - 1, 0));
}

void ANEffect::placeIn(int kind, int engineChannelNumber, int slotNumber) {
    slotKind = kind;
    engineChannel = engineChannelNumber;
    slot = slotNumber;
}

void ANEffect::resume() {
    dispatch(ZspOpSwitch, 0, 1);
}

void ANEffect::suspend() {
    dispatch(ZspOpSwitch, 0, 0);
}

int ANEffect::getProgram() {
    return static_cast<int>(dispatch(ZspOpGetProgram));
}

bool ANEffect::setProgram(int program) {
    if (program < 0 || program >= record->numPrograms) return false;
    try {
        dispatch(ZspOpSetProgram, 0, program);
        noticeForEditor(programNotice);
        return true;
    } catch (...) {
        return false;
    }
}

std::string ANEffect::getProgramName() {
    char buffer[textBufferSize] {};
    dispatch(ZspOpGetProgramName, 0, 0, buffer);
    buffer[textBufferSize - 1] = '\0';
    return buffer;
}

void ANEffect::setProgramName(const char* text) {
    dispatch(ZspOpSetProgramName, 0, 0, const_cast<char*>(text));
}

bool ANEffect::getProgramNameIndexed(int program, int category, std::string& text) {
    if (dispatch(ZspOpInterfaceVersion) <= indexedNamesVersion) return false;
    // A plug-in that answers without writing a name shows this.
    char buffer[textBufferSize] { "???" };
    const bool given = dispatch(ZspOpProgramNameByIndex, program, category, buffer) != 0;
    buffer[textBufferSize - 1] = '\0';
    if (given) text = buffer;
    return given;
}

void ANEffect::beginLoadProgram() {
    dispatch(ZspOpProgramLoadBegins);
}

void ANEffect::endLoadProgram() {
    dispatch(ZspOpProgramLoadEnds);
}

void ANEffect::setSampleRate(float rate) {
    const bool wasOn = on;
    if (wasOn) setActive(false);
    dispatch(ZspOpSetSampleRate, 0, 0, nullptr, rate);
    sampleRate = rate;
    if (wasOn) setActive(true);
}

void ANEffect::setBlockSizeAndRate(int frames, float rate) {
    const bool wasOn = on;
    if (wasOn) setActive(false);
    if (rate != sampleRate) dispatch(ZspOpSetSampleRate, 0, 0, nullptr, rate);
    if (frames != blockSize) dispatch(ZspOpSetBlockSize, 0, frames);
    sampleRate = rate;
    blockSize = frames;
    if (wasOn) setActive(true);
}

std::int32_t ANEffect::getStateSize() {
    if (!(record->flags & ZspFlagChunks)) {
        const std::int64_t size = (std::int64_t { record->numParams } + parameterBankExtra) * record->numPrograms * 4;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, maxBankSize) + bankHeaderSize);
    }
    std::intptr_t size = 0;
    try {
        void* data = nullptr;
        size = dispatch(ZspOpGetChunk, 0, 0, &data);
        if (data == nullptr) size = 0;
    } catch (...) {
        size = 0;
    }
    return chunkHeaderSize + static_cast<std::int32_t>(std::clamp<std::intptr_t>(size, 0, maxBankSize));
}
