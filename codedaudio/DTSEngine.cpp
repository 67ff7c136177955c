#include "codedaudio/DTSEngine.h"

#include "audiofile/AudioFile.h"
#include "audiofile/AudioStream.h"
#include "audiofile/WaveFileHandler.h"
#include "codedaudio/DTSFileHandler.h"
#include "codedaudio/DTSMonitorLayout.h"
#include "codedaudio/PDTSOptionDialog.h"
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
#include "zspinterfaces/ANEffect.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DTSEngine, CodedExportEngine, 0)

const std::uint32_t DTSEngine::rates[rateCount] { 44100, 48000 };
UTranslationRecord DTSEngine::rateTexts[rateCount] { { "44.100 kHz (CD)" }, { "48.000 kHz (DVD)" } };
UTranslationRecord DTSEngine::saveAsWaveTitle { "Save as DTS Wave File" };
UTranslationRecord DTSEngine::rate441Title { "Use 44.1Khz Header" };
UTranslationRecord DTSEngine::monitorTitle { "Save Monitor Files" };
UTranslationRecord DTSEngine::cptTitle { "Use \".cpt\" Extension" };

namespace {

constexpr const char* dtsWaveExtension = ".wav";
constexpr const char* dtsCptExtension = ".cpt";
constexpr int dtsMonitorBits = 16;
// Parameter 0 of the encoder switches its monitor output.
constexpr int dtsMonitorParameter = 0;

CmObject* createDtsForExport(CmObject* exportContext) {
    return new DTSEngine(exportContext);
}

const FInitializer dtsEngineHook(&DTSEngine::registerEngine, DTSEngine::hookName, "DolbyDigitalEngine");

bool dtsStoredFlag(FDefaults* defaults, const char* key) {
    std::int32_t value = 0;
    return defaults != nullptr && defaults->readInt(key, value) && value > 0;
}

}  // namespace

bool DTSEngine::registerEngine() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::exportEngines, hookName, 0x7fffffff, &createDtsForExport);
    return true;
}

DTSEngine::DTSEngine(CmObject* exportContext) : CodedExportEngine(exportContext) {
    setTimeReference(0.0);
    DTSEngine::loadSettings(nullptr);
}

DTSEngine::~DTSEngine() {
    closeOutput();
}

void DTSEngine::loadSettings(const char* section) {
    CoderEngine::loadSettings(section != nullptr ? section : defaultsSection);
    FDefaults* defaults = sectionFor(section, defaultsSection);
    monitor = dtsStoredFlag(defaults, monitorKey);
    if (encoder != nullptr) {
        loadEncoderState(defaults);
        setEncoderParameter(dtsMonitorParameter, monitor ? 1.0f : 0.0f);
    }
    saveAsWave = dtsStoredFlag(defaults, saveAsWaveKey);
    cptExtension = dtsStoredFlag(defaults, cptKey);
    use441SampleRate = dtsStoredFlag(defaults, rate441Key);
}

void DTSEngine::storeSettings(const char* section) {
    CoderEngine::storeSettings(section != nullptr ? section : defaultsSection);
    FDefaults* defaults = sectionFor(section, defaultsSection);
    storeEncoderState(defaults);
    if (defaults == nullptr) return;
    defaults->setInt(saveAsWaveKey, saveAsWave ? 1 : 0);
    defaults->setInt(monitorKey, monitor ? 1 : 0);
    defaults->setInt(cptKey, cptExtension ? 1 : 0);
    defaults->setInt(rate441Key, use441SampleRate ? 1 : 0);
}

const FFileType* DTSEngine::getFileType() const {
    return DTSFileHandler::dtsFileType();
}

UView* DTSEngine::createOptionView(bool withIncludeBox) {
    const int m = schemeMetric(marginMetric);
    const int k = schemeMetric(3);
    auto* panel = new UView(URect(0, 0, panelWidth, optionPanelHeight), nullptr);
    const int firstRow = addRateGroup(panel, withIncludeBox, rates, rateTexts, rateCount) + 3;
    const int secondRow = firstRow + k + 3;
    const int width = secondColumn - m;
    const auto keep = [](FSharedHolder<UControl>& holder, UControl* box) {
        box->retain();
        holder.reset(box);
    };
    keep(saveAsWaveBox, addCheckBox(panel, m, firstRow, width, saveAsWaveTag, saveAsWaveTitle, saveAsWave));
    keep(rate441Box, addCheckBox(panel, m + secondColumn, firstRow, width, rate441Tag, rate441Title, use441SampleRate));
    keep(monitorBox, addCheckBox(panel, m, secondRow, width, monitorTag, monitorTitle, monitor));
    keep(cptBox, addCheckBox(panel, m + secondColumn, secondRow, width, cptTag, cptTitle, cptExtension));
    enableWaveBoxes();
    return panel;
}

// The header rate matters only inside a WAVE file, the extension only outside one.
void DTSEngine::enableWaveBoxes() {
    if (rate441Box) rate441Box->setEnabled(saveAsWave);
    if (cptBox) cptBox->setEnabled(!saveAsWave);
}

UControl* DTSEngine::getCheckBox(std::int32_t tag) const {
    switch (tag) {
    case rate441Tag: return rate441Box.get();
    case monitorTag: return monitorBox.get();
    case cptTag: return cptBox.get();
    default: return CodedExportEngine::getCheckBox(tag);
    }
}

void DTSEngine::update(CmObject* sender, FChangeMessage message) {
    CodedExportEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    const int item = value->getValue();
    switch (value->getTag()) {
    case rateTag:
        if (item >= 0 && item < rateCount) setSampleRate(rates[item]);
        break;
    case saveAsWaveTag:
        saveAsWave = item > 0;
        enableWaveBoxes();
        break;
    case monitorTag: monitor = item > 0; break;
    case cptTag: cptExtension = item > 0; break;
    case rate441Tag: use441SampleRate = item > 0; break;
    default: break;
    }
}

bool DTSEngine::prepareFile(AudioFile* file) {
    if (!attachEncoder(file, encoderAttribute)) return false;
    setEncoderParameter(dtsMonitorParameter, monitor ? 1.0f : 0.0f);
    file->setIntAttribute(rate441Attribute, use441SampleRate ? 1 : 0);
    if (monitor) file->setIntAttribute(monitorAttribute, 1);
    return true;
}

POptionDialog* DTSEngine::createEncoderDialog(UView* view, bool* result) {
    return new PDTSOptionDialog(view, result, this);
}

void DTSEngine::prepareWaveEditor() {
    vendorCall(waveSelector);
}

void DTSEngine::renameOutput(FNPath& path) const {
    if (!saveAsWave && !cptExtension) return;
    CmText base;
    path.getBaseName(base);
    path.setName((base + (saveAsWave ? dtsWaveExtension : dtsCptExtension)).getChars());
}

bool DTSEngine::outputCreated(FNPath* chosen) {
    monitorFiles.clear();
    if (monitor && encoder != nullptr && outputFile.get() != nullptr &&
        dynamic_cast<DTSFileHandler*>(outputFile->getHandler()) != nullptr)
        createMonitorFiles(chosen);
    return true;
}

// Named after the chosen file, not the one whose extension the options changed.
void DTSEngine::createMonitorFiles(FNPath* chosen) {
    split = true;
    importToPool = true;
    importToTrack = true;
    const int arrangement = static_cast<int>(vendorCall(arrangementSelector));
    auto* handler = dynamic_cast<DTSFileHandler*>(outputFile->getHandler());
    CmText base;
    chosen->getBaseName(base);
    for (int c = 0; c < DTSMonitorLayout::channelCount(arrangement); ++c) {
        char suffix[32] {};
        std::snprintf(suffix, sizeof suffix, monitorNameFormat, DTSMonitorLayout::channelName(arrangement, c));
        FSharedHolder<FNPath> path(new FNPath(*chosen));
        path->setName((base + suffix + dtsWaveExtension).getChars());
        path->setFileType(WaveFileHandler::waveFileType(WaveFileHandler::waveKind));
        FSharedHolder<AudioFile> file(new AudioFile(path.get()));
        file->setSampleRate(static_cast<float>(sampleRate));
        file->setSampleType(AudioStream::signedSamples);
        file->setBitsPerSample(dtsMonitorBits);
        file->setChannelCount(1);
        // A monitor file that cannot be made is left out; the export goes on.
        if (!file->create()) continue;
        addOutputPath(file->getPath());
        handler->setMonitorFile(c, file.get());
        monitorFiles.push_back(std::move(file));
    }
}

bool DTSEngine::closeOutput() {
    CodedExportEngine::closeOutput();
    for (auto& file : monitorFiles) file->close();
    monitorFiles.clear();
    return true;
}
