#include "aoperator/AOperator.h"

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "devices/PParamEvent.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"
#include "zspdll/VE.h"
#include "zspdll/ZspEffect.h"

#include <algorithm>
#include <atomic>
#include <cstring>

TARVEX_DEFINE_CLASS(AOperator, PDevice, 0)

namespace {

constexpr int slotRows { AGraphSettings::maxSlices };

std::atomic<unsigned> runSwitches { 0 };
std::atomic<unsigned> restSwitches { 0 };

// After the flag it follows: a reader that sees the count moved sees the flag as it now is.
void noteRunChange() {
    runSwitches.fetch_add(1, std::memory_order_release);
}

}  // namespace

AOperator::AOperator(const char* name, ZspEffect* record) : PDevice(name ? name : "") {
    if (record != nullptr) setEffect(record);
}

AOperator::~AOperator() {
    closeEditor();
    releasePorts();
    if (ownsEffect) AGraphEnvironment::current().releaseEffect(effect);
}

std::intptr_t AOperator::dispatch(int opcode, int index, std::intptr_t value, void* pointer, float option) const {
    if (effect == nullptr || effect->dispatcher == nullptr) return 0;
    return effect->dispatcher(effect, opcode, index, value, pointer, option);
}

bool AOperator::setEffect(ZspEffect* record) {
    if (record == nullptr || instantiated) return false;
    effect = record;
    instantiable = true;
    const AGraphSettings& settings = graphSettings();
    dispatch(ZspOpSetSampleRate, 0, 0, nullptr, static_cast<float>(settings.sampleRate));
    dispatch(ZspOpSetBlockSize, 0, settings.blockFrames(), nullptr, 0.0f);
    hasEditor = (record->flags & ZspFlagHasEditor) != 0;
    canReplace = (record->flags & ZspFlagReplacing) != 0;
    return true;
}

namespace {

// A bank larger than this is taken for a damaged stream.
constexpr std::int32_t largestBank { 100000 };

}  // namespace

// Program, selected parameter (the host selects none), switched on, then the bank: the
// plug-in's own block when it keeps one, else its parameter values.
bool AOperator::writeState(FStream& stream) const {
    if (effect == nullptr) return true;
    const auto program = static_cast<std::int16_t>(dispatch(ZspOpGetProgram, 0, 0, nullptr, 0.0f));
    std::vector<char> bank;
    if ((effect->flags & ZspFlagChunks) != 0) {
        void* data = nullptr;
        const std::intptr_t size = dispatch(ZspOpGetChunk, 0, 0, &data, 0.0f);
        if (size > 0 && size <= largestBank && data != nullptr)
            bank.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    } else {
        for (int i = 0; i < effect->numParams && effect->getParameter != nullptr; ++i) {
            const float value = effect->getParameter(effect, i);
            const auto* bytes = reinterpret_cast<const char*>(&value);
            bank.insert(bank.end(), bytes, bytes + sizeof value);
        }
    }
    return stream.writeInt16(program) && stream.writeInt16(0) && stream.writeInt16(processing ? 1 : 0) &&
           stream.writeInt32(static_cast<std::int32_t>(bank.size())) &&
           (bank.empty() || stream.writeBytes(bank.data(), static_cast<int>(bank.size())));
}

bool AOperator::readState(FStream& stream) {
    if (effect == nullptr) return true;
    std::int16_t program = 0;
    std::int16_t selected = 0;
    std::int16_t on = 0;
    std::int32_t size = 0;
    if (!stream.readInt16(program) || !stream.readInt16(selected) || !stream.readInt16(on) || !stream.readInt32(size))
        return false;
    if (size < 0 || size > largestBank) return false;
    std::vector<char> bank(static_cast<std::size_t>(size));
    if (size > 0 && !stream.readBytes(bank.data(), size)) return false;
    if ((effect->flags & ZspFlagChunks) != 0) {
        if (size > 0) dispatch(ZspOpSetChunk, 0, size, bank.data(), 0.0f);
    } else if (effect->setParameter != nullptr) {
        const int count = std::min(effect->numParams, size / static_cast<int>(sizeof(float)));
        for (int i = 0; i < count; ++i) {
            float value = 0.0f;
            std::memcpy(&value, bank.data() + i * sizeof value, sizeof value);
            effect->setParameter(effect, i, value);
        }
    }
    dispatch(ZspOpSwitch, 0, on != 0 ? 1 : 0, nullptr, 0.0f);
    dispatch(ZspOpSetProgram, 0, program, nullptr, 0.0f);
    return true;
}

int AOperator::getEffectParameterCount() const {
    return effect != nullptr ? effect->numParams : 0;
}

float AOperator::getEffectParameter(int index) const {
    return effect != nullptr && effect->getParameter != nullptr ? effect->getParameter(effect, index) : 0.0f;
}

void AOperator::setEffectParameter(int index, float value) {
    if (effect == nullptr || effect->setParameter == nullptr || index < 0 || index >= effect->numParams) return;
    effect->setParameter(effect, index, value);
}

int AOperator::getEffectProgramCount() const {
    return effect != nullptr ? effect->numPrograms : 0;
}

void AOperator::setEffectProgram(int program) {
    dispatch(ZspOpSetProgram, 0, program, nullptr, 0.0f);
}

int AOperator::getLatency() const {
    return effect != nullptr ? effect->initialDelay : 0;
}

int AOperator::getNumParameters() const {
    return effect != nullptr ? effect->numParams : 0;
}

bool AOperator::getParameterName(std::int32_t index, CmText& name) const {
    if (effect == nullptr || index < 0 || index >= effect->numParams) {
        name = CmText(unknownParameterName);
        return false;
    }
    char text[parameterNameSize] {};
    dispatch(ZspOpGetParameterName, index, 0, text, 0.0f);
    text[parameterNameSize - 1] = '\0';
    name = CmText(text);
    return true;
}

UWindow* AOperator::openEditor() {
    if (!instantiated || !hasEditor) return nullptr;
    if (editorWindow != nullptr) {
        editorWindow->select();
        return editorWindow;
    }
    if (UWindow* made = createEditor()) setEditorWindow(made);
    return editorWindow;
}

void AOperator::setEditorWindow(UWindow* window) {
    if (window == editorWindow) return;
    if (editorWindow != nullptr) editorWindow->removeDependent(this);
    editorWindow = window;
    if (window == nullptr) return;
    window->addDependent(this);
    window->show();
}

void AOperator::closeEditor() {
    UWindow* window = editorWindow;
    if (window == nullptr) return;
    editorWindow = nullptr;
    window->removeDependent(this);
    window->close();
}

void AOperator::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr || sender != editorWindow) return PDevice::update(sender, message);
    // The window drops its dependents itself as it goes.
    if (message == UView::viewDestroyed) editorWindow = nullptr;
}

bool AOperator::setProcessing(bool on) {
    if (!instantiated) return false;
    if (on) {
        clearInputs();
        if (!processing) dispatch(ZspOpSwitch, 0, 1, nullptr, 0.0f);
    }
    if (processing != on) {
        processing = on;
        noteRunChange();
    }
    return true;
}

void AOperator::setEngineFed(bool on) {
    if (engineFed == on) return;
    engineFed = on;
    noteRunChange();
}

void AOperator::suspend() {
    suspended = true;
}

void AOperator::resume() {
    suspended = false;
}

bool AOperator::process(int slice) {
    if (suspended || !processing) return false;
    if (automationPlaying) playParameterEvents(slice);
    if (effect == nullptr || !rowsPresent()) return false;
    ZspProcess entry = useReplacing && canReplace ? effect->processReplacing : effect->process;
    if (entry == nullptr) return false;
    entry(effect, currentInputs, currentOutputs, graphSettings().sliceLength);
    return true;
}

bool AOperator::rowsPresent() const {
    for (int i = 0; i < inputCount; ++i)
        if (currentInputs == nullptr || currentInputs[i] == nullptr) return false;
    for (int i = 0; i < outputCount; ++i)
        if (currentOutputs == nullptr || currentOutputs[i] == nullptr) return false;
    return true;
}

void AOperator::selectSlice(int slice) {
    currentInputs = inputTable.empty() ? nullptr : inputTable.data() + slice * inputCount;
    currentOutputs = outputTable.empty() ? nullptr : outputTable.data() + slice * outputCount;
}

bool AOperator::createPorts() {
    if (instantiated || !instantiable) return false;
    if (effect == nullptr || enginePannerKind) {
        ZspEffect* made = AGraphEnvironment::current().createEffect(getNameText().getChars());
        if (made == nullptr) return false;
        ownsEffect = true;
        effect = nullptr;
        setEffect(made);
    }
    if (!createInputs(effect->numInputs, ANode::pooledBuffer) || !createOutputs(effect->numOutputs)) return false;
    instantiated = true;
    return true;
}

bool AOperator::createInputs(int count, int bufferMode) {
    for (int i = 0; i < count; ++i)
        if (!addInput(new ANode(this, true, bufferMode), false)) return false;
    prepareBuffers();
    return true;
}

bool AOperator::createOutputs(int count) {
    for (int i = 0; i < count; ++i)
        if (!addOutput(new ANode(this, false, ANode::noBuffer), false)) return false;
    prepareBuffers();
    return true;
}

void AOperator::releasePorts() {
    releasing = true;
    disconnectAll();
    while (getNumInputs() > 0) removeInput(getInput(getNumInputs() - 1));
    while (getNumOutputs() > 0) removeOutput(getOutput(getNumOutputs() - 1));
    inputTable.clear();
    outputTable.clear();
    inputNodes.clear();
    currentInputs = currentOutputs = nullptr;
    inputCount = outputCount = 0;
    releasing = false;
}

void AOperator::disconnectAll() {
    for (int i = 0; i < getNumOutputs(); ++i) getOutput(i)->disconnectAll();
    for (int i = 0; i < getNumInputs(); ++i) getInput(i)->disconnectAll();
}

bool AOperator::connect(AOperator* source, int output, AOperator* destination, int input) {
    if (source == nullptr || destination == nullptr) return false;
    ANode* from = source->getOutputNode(output);
    ANode* to = destination->getInputNode(input);
    return from != nullptr && to != nullptr && from->connect(to);
}

ANode* AOperator::getInputNode(int index) const {
    return index >= 0 && index < getNumInputs() ? static_cast<ANode*>(getInput(index)) : nullptr;
}

ANode* AOperator::getOutputNode(int index) const {
    return index >= 0 && index < getNumOutputs() ? static_cast<ANode*>(getOutput(index)) : nullptr;
}

bool AOperator::isInputConnected(int index) const {
    const ANode* node = getInputNode(index);
    return node != nullptr && node->getConnection(0) != nullptr;
}

bool AOperator::isOutputConnected(int index) const {
    const ANode* node = getOutputNode(index);
    return node != nullptr && node->getConnection(0) != nullptr;
}

void AOperator::allocateBuffers() {
    for (int i = 0; i < getNumInputs(); ++i) getInputNode(i)->reallocateBuffer();
}

namespace {

std::atomic<unsigned> tableRebuilds { 0 };

}  // namespace

unsigned AOperator::runChanges() {
    return runSwitches.load(std::memory_order_acquire);
}

unsigned AOperator::restChanges() {
    return restSwitches.load(std::memory_order_acquire);
}

void AOperator::noteRestChange() {
    restSwitches.fetch_add(1, std::memory_order_release);
}

unsigned AOperator::tableChanges() {
    return tableRebuilds.load(std::memory_order_relaxed);
}

void AOperator::prepareBuffers() {
    tableRebuilds.fetch_add(1, std::memory_order_relaxed);
    if (releasing) return;
    inputCount = getNumInputs();
    outputCount = getNumOutputs();
    inputNodes.clear();
    for (int i = 0; i < inputCount; ++i) inputNodes.push_back(getInputNode(i));
    fillTable(inputTable, inputCount, true);
    fillTable(outputTable, outputCount, false);
    currentInputs = inputTable.empty() ? nullptr : inputTable.data();
    currentOutputs = outputTable.empty() ? nullptr : outputTable.data();
    adjoiningSlices = tableAdjoins(inputTable, inputCount) && tableAdjoins(outputTable, outputCount);
}

bool AOperator::tableAdjoins(const std::vector<float*>& table, int count) {
    const AGraphSettings& settings = graphSettings();
    for (int i = 0; i < count; ++i) {
        const float* first = table[static_cast<std::size_t>(i)];
        if (first == nullptr) return false;
        for (int k = 1; k < settings.sliceCount && k < slotRows; ++k)
            if (table[static_cast<std::size_t>(i + k * count)] != first + k * settings.sliceLength) return false;
    }
    return settings.sliceCount <= slotRows;
}

// Entry i + k x count: slice k of port i's buffer, or of the shared stand-in when the port,
// its connection or its buffer is missing.
void AOperator::fillTable(std::vector<float*>& table, int count, bool inputs) {
    const AGraphSettings& settings = graphSettings();
    table.assign(static_cast<std::size_t>(count) * slotRows, nullptr);
    float* standIn = inputs ? settings.silentInputBuffer : settings.discardOutputBuffer;
    for (int i = 0; i < count; ++i) {
        const ANode* node = inputs ? getInputNode(i) : getOutputNode(i);
        if (!inputs && node != nullptr) node = node->getDestination();
        for (int k = 0; k < settings.sliceCount && k < slotRows; ++k) {
            float* slice = node != nullptr ? node->getSlice(k) : nullptr;
            if (slice == nullptr && standIn != nullptr) slice = standIn + k * settings.sliceLength;
            table[i + k * count] = slice;
        }
    }
}

// An operator with more ports than connections (a gain has eight) would otherwise write
// silence over every idle buffer in every block.
int AOperator::selectWholeBlock() {
    if (!slicesAdjoin()) return 0;
    selectSlice(0);
    return graphSettings().blockFrames();
}

// An operator that leaves its inputs alone needs none cleared that stays silent or that
// nothing wrote this block.
bool AOperator::inputNeedsClearing(std::size_t k, bool skipIdle) const {
    return !skipIdle || !(inputNodes[k]->staysSilent() || leftUntouched(static_cast<int>(k)));
}

void AOperator::clearInputs() {
    const bool skipIdle = leavesInputsAlone();
    for (std::size_t k = 0; k < inputNodes.size(); ++k)
        if (inputNeedsClearing(k, skipIdle)) inputNodes[k]->clear();
}

void AOperator::clearInputSlice(int slice) {
    const bool skipIdle = leavesInputsAlone();
    for (std::size_t k = 0; k < inputNodes.size(); ++k)
        if (inputNeedsClearing(k, skipIdle)) inputNodes[k]->clearSlice(slice);
}

AOperator* AOperator::instantiate() {
    if (instantiated && !enginePannerKind) return nullptr;
    auto* instance = new AOperator(getNameText().getChars(), effect);
    instance->copyPannerFlags(*this);
    instance->prototype = this;
    instance->instantiable = instantiable;
    if (!instance->createPorts()) {
        instance->release();
        return nullptr;
    }
    return instance;
}

void AOperator::releaseInstance(AOperator* instance) {
    if (instance != nullptr && instance->prototype == this) instance->release();
}

int AOperator::getListIndex() const {
    return prototype != nullptr ? prototype->getListIndex() : listIndex;
}

void AOperator::enableParameterQueue(bool on) {
    queueEnabled = on;
    eventQueue.reallocate(AParamEventRing::defaultCapacity);
}

bool AOperator::enqueueParameterEvent(const PParamEvent& event) {
    if (!eventQueue.push(event)) return false;
    noteRestChange();
    return true;
}

bool AOperator::setAutomationPlaying(bool on) {
    if (!on) eventQueue.clear();
    if (queueEnabled && automationPlaying != on) {
        automationPlaying = on;
        noteRestChange();
    }
    return queueEnabled;
}

// Due changes are applied once at the start of the slice they fall into.
void AOperator::playParameterEvents(int slice) {
    const AGraphSettings& settings = graphSettings();
    const double start = static_cast<double>(VE_getPosition()) + slice * settings.sliceLength;
    const double end = (start + settings.sliceLength) * settings.inverseSampleRate;
    AParamEventRing::Point point;
    while (eventQueue.popDue(end, point))
        applyParameterEvent(point.start * settings.sampleRate, (point.start + point.length) * settings.sampleRate,
                            point.startValue, point.endValue, point.tag);
}

void AOperator::applyParameterEvent(double, double, float, float endValue, std::int32_t tag) {
    setEffectParameter(tag, endValue);
}
