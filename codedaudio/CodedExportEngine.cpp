#include "codedaudio/CodedExportEngine.h"

#include "audiofile/AudioFile.h"
#include "codedaudio/EncoderParameterView.h"
#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "exportengines/POptionDialog.h"
#include "gui/application/UController.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/geometry/URect.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/UView.h"
#include "storage/FDefaults.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

TARVEX_DEFINE_CLASS_NO_FACTORY(CodedExportEngine, CommonEngine, 0)

namespace {

constexpr int codedHeldModifiers = UController::shiftBit | UController::altBit | UController::controlBit;
// The row height of the option panel's controls.
constexpr int codedRowHeightMetric = 3;
constexpr std::int32_t rateMenuFlags = 1025;
constexpr std::uint32_t rateGroupAutosize = 256;

int controllerModifiers() {
    UController* controller = UController::get();
    return controller != nullptr ? controller->pollModifiers() : 0;
}

std::atomic<CodedExportEngine::ModifierSource> modifierSource { &controllerModifiers };

FNFileSystem* codedFileSystem() {
    return dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
}

}  // namespace

void CodedExportEngine::setModifierSource(ModifierSource source) {
    modifierSource = source != nullptr ? source : &controllerModifiers;
}

CodedExportEngine::CodedExportEngine(CmObject* context) : exportContext(context) {
    littleEndian = true;
    split = true;
    compressionRatio = 1.0;
}

CodedExportEngine::~CodedExportEngine() {
    closeFiles();
    discardReplacement();
    unbindEncoder();
}

// Encoder

bool CodedExportEngine::initialize() {
    if (encoder == nullptr) {
        AFxManager* manager = AFxManager::global();
        const int index = manager != nullptr ? manager->findPluginInfoByName(encoderName(), 0) : -1;
        ANEffect* loaded = index >= 0 ? manager->createLooseEffect(index, ANEffect::slotGraphInsert, 0) : nullptr;
        if (loaded == nullptr) return false;
        encoder = loaded;
    }
    loadSettings(nullptr);
    channelCount = std::max(maxChannels, 1);
    split = true;
    sampleSize = codedSampleSize;
    littleEndian = true;
    // The coded format is the engine's own: the project's format does not replace it.
    rateStored = channelsStored = sampleSizeStored = true;
    return true;
}

void CodedExportEngine::unbindEncoder() {
    ANEffect* bound = std::exchange(encoder, nullptr);
    if (bound == nullptr) return;
    if (AFxManager* manager = AFxManager::global()) manager->removeEffect(bound);
}

std::intptr_t CodedExportEngine::vendorCall(std::int32_t selector, float option) {
    if (encoder == nullptr) return 0;
    return encoder->dispatch(ZspOpVendorSpecific, ZspVendorCode, selector, nullptr, option);
}

void CodedExportEngine::setEncoderParameter(int index, float value) {
    ZspEffect* record = encoder != nullptr ? encoder->getRecord() : nullptr;
    if (record != nullptr && record->setParameter != nullptr) record->setParameter(record, index, value);
}

void CodedExportEngine::setSampleRate(std::uint32_t rate) {
    sampleRate = rate;
    if (encoder != nullptr) encoder->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
}

void CodedExportEngine::setTimeReference(double seconds) {
    timeReference = seconds;
    vendorCall(originSelector, static_cast<float>(seconds));
}

bool CodedExportEngine::describeFormat(CmText& text) const {
    text = "";
    return true;
}

// Settings

void CodedExportEngine::loadEncoderState(FDefaults* defaults) {
    if (encoder == nullptr) return;
    setSampleRate(sampleRate);
    // A held modifier keeps what the encoder has now.
    if (defaults == nullptr || (modifierSource.load()() & codedHeldModifiers) != 0) return;
    if (auto* bank = dynamic_cast<FMemoryStream*>(defaults->getObject(bankKey, "FMemoryStream"))) {
        bank->rewind();
        AFxManager::readBank(*bank, *encoder);
    }
    std::int32_t program = 0;
    if (defaults->readInt(programKey, program)) encoder->setProgram(program);
}

void CodedExportEngine::storeEncoderState(FDefaults* defaults) {
    if (defaults == nullptr || encoder == nullptr) return;
    defaults->setInt(programKey, encoder->getProgram());
    auto* bank = new FMemoryStream();
    if (AFxManager::writeBank(*bank, *encoder) > 0 && bank->getSize() > 0)
        defaults->setObject(bankKey, bank);
    else
        bank->release();
}

// Messages and options

int CodedExportEngine::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isNamed(fileSelectorMessage)) return 0;
    const auto* type = dynamic_cast<CmString*>(message->getObjectAttribute(typeAttribute));
    if (type == nullptr) return 0;
    if (std::strcmp(type->getChars(), cancelClickedEvent) == 0) {
        cancelled = true;
        return 1;
    }
    if (std::strcmp(type->getChars(), okClickedEvent) != 0) return 0;
    openEncoderDialog();
    takeEncoderBitRate();
    return 1;
}

void CodedExportEngine::takeEncoderBitRate() {
    if (encoder == nullptr) return;
    const std::intptr_t bytesPerSecond = vendorCall(bitRateSelector);
    const auto sampleBytesPerSecond = static_cast<std::int64_t>(sampleRate) * sampleSize * channelCount;
    // An encoder that does not know its rate leaves the estimate at the sample data's size.
    setCompressionRatio(
        bytesPerSecond != 0 ? static_cast<double>(sampleBytesPerSecond) / static_cast<double>(bytesPerSecond) : 1.0);
}

bool CodedExportEngine::openEncoderDialog() {
    FSharedHolder<UView> view(createExtraOptionView());
    if (!view) return false;
    if (optionsButton) optionsButton->setEnabled(false);
    bool confirmed = false;
    FSharedHolder<POptionDialog> dialog(createEncoderDialog(view.get(), &confirmed));
    optionDialog = dialog.get();
    dialog->run();
    optionDialog = nullptr;
    dialog.reset();
    optionDialogClosed();
    return confirmed;
}

UView* CodedExportEngine::createExtraOptionView() {
    if (encoder == nullptr) return nullptr;
    if (saveAsWave) prepareWaveEditor();
    return new EncoderParameterView(encoder, encoderName(), editorMode);
}

void CodedExportEngine::update(CmObject* sender, FChangeMessage message) {
    CommonEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value != nullptr && value->getTag() == dialogCancelTag) cancelled = true;
}

int CodedExportEngine::addRateGroup(UView* panel, bool withIncludeBox, const std::uint32_t* rates,
                                    UTranslationRecord* texts, int count) {
    const int m = schemeMetric(marginMetric);
    const int k = schemeMetric(codedRowHeightMetric);
    const int g = (panelWidth - 3 * m) / 3;
    const int top = 2 * k + 3;
    UFrame* include = withIncludeBox ? createIncludeBox(0, top) : nullptr;
    if (include != nullptr) panel->addSubview(include);
    const int left = include != nullptr ? g + m : 0;
    const int height = include != nullptr ? include->getFrame().getHeight() : 3 * m + k + 4;
    auto* group = new UFrame(URect(left, top, left + g, top + height), UFrame::etchedStyle,
                             getTranslatedString(&CommonEngine::rateTitle));
    group->setAutosizeFlags(rateGroupAutosize);
    auto* menu = new UMenu();
    int item = 0;
    for (int i = 0; i < count; ++i) {
        menu->appendItem(getTranslatedString(&texts[i]), 0, nullptr);
        if (rates[i] == sampleRate) item = i;
    }
    auto* popup = new UOptionMenu(URect(m, 0, g - m, k), rateMenuFlags, menu, nullptr, 0, false);
    popup->setValue(item);
    popup->setClient(this, rateTag);
    popup->retain();
    ratePopup.reset(popup);
    group->addSubview(popup);
    panel->addSubview(group);
    return top + height;
}

UControl* CodedExportEngine::addCheckBox(UView* panel, int left, int top, int width, std::int32_t tag,
                                         UTranslationRecord& title, bool on) {
    const int k = schemeMetric(codedRowHeightMetric);
    FSharedHolder<UIntValue> value(new UIntValue(0, 1));
    value->setValue(on ? 1 : 0);
    value->setClient(this, tag);
    auto* box = new UCheckBox(URect(left, top, left + width, top + k), value.get(), getTranslatedString(&title));
    panel->addSubview(box);
    return box;
}

UControl* CodedExportEngine::getCheckBox(std::int32_t tag) const {
    return tag == saveAsWaveTag ? saveAsWaveBox.get() : nullptr;
}

// Output

bool CodedExportEngine::attachEncoder(AudioFile* file, const char* encoderAttribute) {
    if (file == nullptr || encoder == nullptr) return false;
    encoder->retain();
    file->setObjectAttribute(encoderAttribute, encoder);
    file->setIntAttribute(maxChannelAttribute, std::min(maxChannels, largestChannelCount));
    file->setIntAttribute(waveHeaderAttribute, saveAsWave ? 1 : 0);
    return true;
}

bool CodedExportEngine::openOutput(FNPath* path) {
    if (path == nullptr || outputOpen) return false;
    path->setFileType(getFileType());
    FSharedHolder<FNPath> copy(new FNPath(*path));
    renameOutput(*copy);
    clearOutputPaths();
    bytesWritten = 0;
    FNPath* written = copy.get();
    // An existing file keeps its contents until the export succeeded.
    FNFileSystem* system = codedFileSystem();
    if (system != nullptr && system->exists(copy.get())) {
        replacement = system->createReplacement(copy.get());
        if (replacement == nullptr) return false;
        copy->retain();
        replacedTarget.reset(copy.get());
        written = replacement->getPath();
        written->setFileType(getFileType());
    }
    outputFile.reset(new AudioFile(written));
    outputFile->setSampleRate(static_cast<float>(sampleRate));
    outputFile->setBitsPerSample(32);
    outputFile->setChannelCount(1);
    if (!prepareFile(outputFile.get()) || !outputFile->create()) {
        outputFile.reset();
        discardReplacement();
        return false;
    }
    if (!outputCreated(path)) {
        closeFiles();
        discardReplacement();
        return false;
    }
    unsignedEightBit = false;
    outputOpen = true;
    return true;
}

int CodedExportEngine::writeSamples(int channel, int byteCount, const void* data) {
    if (!outputOpen || outputFile.get() == nullptr) return -1;
    outputFile->setIntAttribute(encoderAttributeChannel, channel);
    const std::int64_t written = outputFile->writeFrames(byteCount, data);
    if (written > 0) bytesWritten += written;
    return static_cast<int>(written);
}

void CodedExportEngine::closeFiles() {
    if (outputFile.get() != nullptr) outputFile->close();
    outputFile.reset();
}

bool CodedExportEngine::closeOutput() {
    outputOpen = false;
    closeFiles();
    return true;
}

bool CodedExportEngine::finish() {
    if (outputOpen) closeOutput();
    discardReplacement();
    return true;
}

bool CodedExportEngine::commitOutput() {
    if (replacement == nullptr) return true;
    FNFileSystem* system = codedFileSystem();
    FFileStream* made = std::exchange(replacement, nullptr);
    const bool committed = system != nullptr && system->commitReplacement(made, replacedTarget.get());
    replacedTarget.reset();
    return committed;
}

void CodedExportEngine::discardReplacement() {
    if (replacement != nullptr)
        if (FNFileSystem* system = codedFileSystem()) system->discardReplacement(replacement);
    replacement = nullptr;
    replacedTarget.reset();
}
