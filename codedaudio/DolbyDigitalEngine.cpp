#include "codedaudio/DolbyDigitalEngine.h"

#include "audiofile/AudioFile.h"
#include "codedaudio/AC3FileHandler.h"
#include "codedaudio/PAC3OptionDialog.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/controls/UControl.h"
#include "gui/geometry/URect.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaults.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(DolbyDigitalEngine, CodedExportEngine, 0)

const std::uint32_t DolbyDigitalEngine::rates[rateCount] { 32000, 44100, 48000 };
UTranslationRecord DolbyDigitalEngine::rateTexts[rateCount] { { "32.000 kHz" }, { "44.100 kHz" }, { "48.000 kHz" } };
UTranslationRecord DolbyDigitalEngine::saveAsWaveTitle { "Save as Dolby Digital Wave File" };

namespace {

constexpr const char* dolbyWaveExtension = ".wav";

CmObject* createDolbyForExport(CmObject* exportContext) {
    return new DolbyDigitalEngine(exportContext);
}

const FInitializer dolbyDigitalHook(&DolbyDigitalEngine::registerEngine, DolbyDigitalEngine::hookName, "AiffEngine");

}  // namespace

bool DolbyDigitalEngine::registerEngine() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::exportEngines, hookName, 0x7fffffff, &createDolbyForExport);
    return true;
}

DolbyDigitalEngine::DolbyDigitalEngine(CmObject* exportContext) : CodedExportEngine(exportContext) {
    setTimeReference(0.0);
    DolbyDigitalEngine::loadSettings(nullptr);
}

void DolbyDigitalEngine::loadSettings(const char* section) {
    CoderEngine::loadSettings(section != nullptr ? section : defaultsSection);
    FDefaults* defaults = sectionFor(section, defaultsSection);
    loadEncoderState(defaults);
    std::int32_t wave = 0;
    saveAsWave = defaults != nullptr && defaults->readInt(saveAsWaveKey, wave) && wave > 0;
}

void DolbyDigitalEngine::storeSettings(const char* section) {
    CoderEngine::storeSettings(section != nullptr ? section : defaultsSection);
    FDefaults* defaults = sectionFor(section, defaultsSection);
    storeEncoderState(defaults);
    if (defaults != nullptr) defaults->setInt(saveAsWaveKey, saveAsWave ? 1 : 0);
}

const FFileType* DolbyDigitalEngine::getFileType() const {
    return AC3FileHandler::ac3FileType();
}

UView* DolbyDigitalEngine::createOptionView(bool withIncludeBox) {
    const int m = schemeMetric(marginMetric);
    auto* panel = new UView(URect(0, 0, panelWidth, optionPanelHeight), nullptr);
    const int bottom = addRateGroup(panel, withIncludeBox, rates, rateTexts, rateCount);
    UControl* box = addCheckBox(panel, m, bottom + 3, panelWidth - 2 * m, saveAsWaveTag, saveAsWaveTitle, saveAsWave);
    box->retain();
    saveAsWaveBox.reset(box);
    return panel;
}

void DolbyDigitalEngine::update(CmObject* sender, FChangeMessage message) {
    CodedExportEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    const int item = value->getValue();
    if (value->getTag() == rateTag) {
        if (item >= 0 && item < rateCount) setSampleRate(rates[item]);
    } else if (value->getTag() == saveAsWaveTag) {
        saveAsWave = item > 0;
        // The bursts travel at the rate of the digital interface.
        if (!saveAsWave) return;
        setSampleRate(rates[waveRateItem]);
        if (ratePopup) ratePopup->setValue(waveRateItem);
    }
}

bool DolbyDigitalEngine::prepareFile(AudioFile* file) {
    return attachEncoder(file, encoderAttribute);
}

POptionDialog* DolbyDigitalEngine::createEncoderDialog(UView* view, bool* result) {
    return new PAC3OptionDialog(view, result, this);
}

void DolbyDigitalEngine::prepareWaveEditor() {
    setEncoderParameter(0, waveParameterValue);
    vendorCall(waveSelector);
}

void DolbyDigitalEngine::renameOutput(FNPath& path) const {
    if (!saveAsWave) return;
    CmText base;
    path.getBaseName(base);
    path.setName((base + dolbyWaveExtension).getChars());
}
