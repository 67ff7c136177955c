#include "audiocodec/MP3FhEngine.h"

#include "audiocodec/MP3FileHandler.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "exportengines/ID3Tag.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/URadioButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/geometry/URect.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/UView.h"
#include "platform/codec/CodecMp3Encoder.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(MP3FhEngine, CoderEngine, 0)

const int MP3FhEngine::popupRates[rateCount] { 8000, 11025, 16000, 22050, 32000, 44100, 48000 };
UTranslationRecord MP3FhEngine::rateTexts[rateCount] { { "8.000 kHz" },  { "11.025 kHz" }, { "16.000 kHz" },
                                                       { "22.050 kHz" }, { "32.000 kHz" }, { "44.100 kHz" },
                                                       { "48.000 kHz" } };
UTranslationRecord MP3FhEngine::qualityTexts[3] { { "Fast" }, { "Medium" }, { "Highest" } };
UTranslationRecord MP3FhEngine::attributesLabel { "Attributes:" };
UTranslationRecord MP3FhEngine::qualityLabel { "Quality:" };
UTranslationRecord MP3FhEngine::channelsTitle { "Channels" };
UTranslationRecord MP3FhEngine::rateTitle { "Sample Rate" };

namespace {

// The labels stand left of the popups, in a column as wide as the indent.
constexpr std::uint16_t labelColumn { UTextDisplay::titleLeft };

// A titled popup widens itself by its title; the top group holds it at the group's width,
// the field right of the label column.
void fitLabelledPopup(UOptionMenu* popup, int width, int labelWidth) {
    popup->setWidthKeepingLeft(width);
    popup->setIndent(width - labelWidth);
}

// Bytes of one input sample of the encoder.
constexpr int mp3InputSampleSize { 2 };

// The encoder's option fields the engine's option values go to, in their order.
constexpr int mp3EngineOptionFields[] { 2, 4, 8, 9, 7, 5 };

FNFileSystem* mp3NativeFileSystem() {
    return dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
}

CmObject* createMp3FhEngine(CmObject*) {
    return new MP3FhEngine;
}

bool registerMp3FhEngine() {
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        FDefaults* section = pool->getSection(MP3FhEngine::defaultsSection, 0);
        if (section != nullptr && section->isEmpty()) {
            section->setInt(MP3FhEngine::formatKey, 0);
            section->setInt(MP3FhEngine::qualityKey, MP3FhEngine::highestQuality);
        }
    }
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::exportEngines, MP3FhEngine::hookName, 0x7fffffff,
                                    &createMp3FhEngine);
    return true;
}

const FInitializer mp3FhEngineHook(&registerMp3FhEngine, MP3FhEngine::hookName, "AiffEngine");

}  // namespace

MP3FhEngine::MP3FhEngine() : tag(new ID3Tag) {
    littleEndian = true;
    unsignedEightBit = false;
    MP3FhEngine::loadSettings(nullptr);
    importToPool = false;
    importToTrack = false;
}

MP3FhEngine::MP3FhEngine(const MP3FhEngine& other)
    : CoderEngine(other),
      formatCount(other.formatCount),
      formatIndex(other.formatIndex),
      quality(other.quality),
      optionValues(other.optionValues),
      tag(static_cast<ID3Tag*>(other.tag->clone())) {
}

MP3FhEngine::~MP3FhEngine() {
    discardOutput();
}

void MP3FhEngine::discardOutput() {
    if (outputFile == nullptr) return;
    if (FNFileSystem* system = mp3NativeFileSystem()) system->discardReplacement(outputFile);
    outputFile = nullptr;
}

bool MP3FhEngine::finish() {
    discardOutput();
    encoder.reset();
    return true;
}

void MP3FhEngine::loadSettings(const char* section) {
    CoderEngine::loadSettings(section != nullptr ? section : defaultsSection);
    tag->loadDefaults();
    if (FDefaults* defaults = sectionFor(section, defaultsSection)) {
        std::int32_t value = 0;
        if (defaults->readInt(formatKey, value)) formatIndex = value;
        if (defaults->readInt(qualityKey, value)) quality = value;
    }
}

void MP3FhEngine::storeSettings(const char* section) {
    CoderEngine::storeSettings(section != nullptr ? section : defaultsSection);
    tag->storeDefaults();
    if (FDefaults* defaults = sectionFor(section, defaultsSection)) {
        defaults->setInt(formatKey, formatIndex);
        defaults->setInt(qualityKey, quality);
    }
}

bool MP3FhEngine::readFrom(FArchive* archive) {
    return CoderEngine::readFrom(archive) && archive->getStream()->readInt32(formatIndex);
}

bool MP3FhEngine::writeTo(FArchive* archive) const {
    return CoderEngine::writeTo(archive) && archive->getStream()->writeInt32(formatIndex);
}

std::unique_ptr<CodecMp3Encoder> MP3FhEngine::createEncoder(int rate, int channels, int quality) const {
    return CodecMp3Encoder::open(rate, channels, quality);
}

std::unique_ptr<CodecMp3Encoder> MP3FhEngine::openEncoder() const {
    auto opened = createEncoder(static_cast<int>(sampleRate), channelCount, quality);
    if (!opened) return nullptr;
    CodecMp3Encoder::Options options = opened->getOptions();
    options[CodecMp3Encoder::inputFormatField] = 0;
    options[CodecMp3Encoder::modeField] = 0;
    options[CodecMp3Encoder::vbrQualityField] = 0;
    for (std::size_t i = 0; i < optionValues.size(); ++i) options[mp3EngineOptionFields[i]] = optionValues[i];
    opened->setOptions(options);
    return opened;
}

int MP3FhEngine::listFormats(std::vector<std::string>& texts) {
    formatCount = 0;
    if (auto probe = openEncoder()) {
        for (const CodecMp3Encoder::Format& format : probe->listFormats()) {
            char text[128] {};
            std::snprintf(text, sizeof text, "%d kBit/s; %.3f kHz; %s", format.bitRate / 1000,
                          format.sampleRate * 0.001,
                          getTranslatedString(format.channels > 1 ? &stereoWord : &monoWord));
            texts.emplace_back(text);
        }
        formatCount = static_cast<int>(texts.size());
    }
    selectFormat(formatIndex);
    return formatCount;
}

int MP3FhEngine::selectFormat(int index) {
    formatIndex = std::min(formatCount, index);
    return formatCount;
}

void MP3FhEngine::setQuality(int value) {
    if (value >= 0 && value <= highestQuality) quality = value;
}

bool MP3FhEngine::openOutput(FNPath* path) {
    if (path == nullptr) return false;
    outputPath.reset(new FNPath(*path));
    encoder = openEncoder();
    if (!encoder) return false;
    const auto formats = encoder->listFormats();
    if (formatIndex < 0 || formatIndex >= static_cast<int>(formats.size()) ||
        !encoder->selectFormat(formats[formatIndex])) {
        encoder.reset();
        return false;
    }
    // Option field 0 tells the encoder its input is 16-bit; the exporter renders the
    // blocks at the size asked for here.
    setSampleSize(mp3InputSampleSize);
    bytesWritten = 0;
    buffer.assign(bufferSize, 0);
    return true;
}

int MP3FhEngine::writeSamples(int, int byteCount, const void* data) {
    if (!encoder || byteCount < 0) return -1;
    if (outputFile == nullptr) {
        FNFileSystem* system = mp3NativeFileSystem();
        outputFile = system != nullptr ? system->createReplacement(outputPath.get()) : nullptr;
        if (outputFile == nullptr) return -1;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    int remaining = byteCount;
    int total = 0;
    while (remaining > 0 || byteCount == 0) {
        int consumed = 0;
        const int coded = encoder->encode(bytes, remaining, consumed, buffer.data(), bufferSize);
        if (byteCount == 0 && coded == 0) break;
        if (coded < 0) return -1;
        if (coded > 0) {
            if (outputFile->write(buffer.data(), coded) != coded) return -1;
            total += coded;
            bytesWritten += coded;
        }
        // Less than one frame of samples left: nothing more can be taken.
        if (byteCount > 0 && consumed == 0) break;
        remaining -= consumed;
        bytes += consumed;
    }
    return total;
}

bool MP3FhEngine::closeOutput() {
    if (outputFile != nullptr) {
        writeSamples(0, 0, nullptr);
        // The stream starts with a placeholder for the header frame that tells players the
        // frame count and the encoder's delay and padding; it is known only now.
        const int header = encoder ? encoder->vbrHeader(buffer.data(), bufferSize) : 0;
        if (header > 0 && outputFile->seek(0, FStream::fromStart) == 0) {
            outputFile->write(buffer.data(), header);
            outputFile->seek(0, FStream::fromEnd);
        }
        if (tag && tag->isInserted()) tag->writeToStream(outputFile, 1);
        outputFile->flush();
    }
    encoder.reset();
    return true;
}

bool MP3FhEngine::commitOutput() {
    if (outputFile == nullptr) return true;
    FNFileSystem* system = mp3NativeFileSystem();
    FFileStream* replacement = std::exchange(outputFile, nullptr);
    const bool committed = system != nullptr && system->commitReplacement(replacement, outputPath.get());
    clearOutputPaths();
    if (committed) addOutputPath(outputPath.get());
    return committed;
}

UView* MP3FhEngine::createExtraOptionView() {
    return tag->createOptionView();
}

void MP3FhEngine::update(CmObject* sender, FChangeMessage message) {
    CoderEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    switch (value->getTag()) {
    case dialogOkTag: tag->storeDefaults(); break;
    case optionsTag:
        if (value->getValue() != 0) {
            tag->loadDefaults();
            openOptionsDialog();
        }
        break;
    case formatTag: selectFormat(value->getValue()); break;
    case qualityTag:
        setQuality(value->getValue());
        fillFormatPopup();
        break;
    case rateTag: takeRateItem(value->getValue()); break;
    case monoTag:
        if (value->getValue() != 0) takeChannels(1);
        break;
    case stereoTag:
        if (value->getValue() != 0) takeChannels(2);
        break;
    default: fillFormatPopup(); break;
    }
}

// A rate without formats hands the choice on to the next item.
void MP3FhEngine::takeRateItem(int item) {
    if (item < 0 || item >= rateCount) return;
    selectFormat(0);
    setSampleRate(static_cast<std::uint32_t>(popupRates[item]));
    if (fillFormatPopup() != 0 || !ratePopup) return;
    ratePopup->getValueObject()->userSetValue(item + 1 == rateCount ? item - 1 : item + 1);
}

// Stereo without formats falls back to mono.
void MP3FhEngine::takeChannels(int channels) {
    selectFormat(0);
    channelCount = channels;
    if (monoButton) monoButton->getValueObject()->setValue(channels == 1 ? 1 : 0);
    if (stereoButton) stereoButton->getValueObject()->setValue(channels == 2 ? 1 : 0);
    if (fillFormatPopup() != 0 || channels == 1) return;
    channelCount = 1;
    if (stereoButton) stereoButton->getValueObject()->setValue(0);
    if (monoButton) monoButton->getValueObject()->setValue(1);
    fillFormatPopup();
}

int MP3FhEngine::fillFormatPopup() {
    std::vector<std::string> texts;
    const int count = listFormats(texts);
    auto* popup = dynamic_cast<UOptionMenu*>(formatPopup.get());
    if (popup == nullptr) return count;
    auto* menu = new UMenu();
    for (const std::string& text : texts) menu->appendItem(text.c_str(), 0, nullptr);
    popup->setMenu(menu);
    popup->setValue(formatIndex >= 0 && formatIndex < count ? formatIndex : 0);
    return count;
}

UControl* MP3FhEngine::getControl(std::int32_t tag) const {
    switch (tag) {
    case formatTag: return formatPopup.get();
    case qualityTag: return qualityPopup.get();
    case rateTag: return ratePopup.get();
    case monoTag: return monoButton.get();
    case stereoTag: return stereoButton.get();
    default: return getOptionBox(tag);
    }
}

UView* MP3FhEngine::createOptionView(bool withIncludeBox) {
    const int m = schemeMetric(marginMetric);
    const int h = schemeMetric(rowHeightMetric);
    constexpr int labelIndent { 70 };
    constexpr int popupHeight { 20 };
    auto* panel = new UView(URect(0, 0, panelWidth, optionPanelHeight), nullptr);
    const int topWidth = panelWidth - optionsButtonWidth - m;
    auto* top = new UView(URect(0, 0, topWidth, topGroupHeight), nullptr);
    auto* formats = new UOptionMenu(URect(0, m, topWidth, m + popupHeight), labelColumn, new UMenu(),
                                    getTranslatedString(&attributesLabel), labelIndent, false);
    fitLabelledPopup(formats, topWidth, labelIndent);
    formats->setClient(this, formatTag);
    formats->retain();
    formatPopup.reset(formats);
    top->addSubview(formats);
    auto* qualities = new UMenu();
    for (UTranslationRecord& text : qualityTexts) qualities->appendItem(getTranslatedString(&text), 0, nullptr);
    const int qualityTop = 2 * m + popupHeight;
    auto* qualityMenu = new UOptionMenu(URect(0, qualityTop, topWidth, qualityTop + popupHeight), labelColumn,
                                        qualities, getTranslatedString(&qualityLabel), labelIndent, false);
    fitLabelledPopup(qualityMenu, topWidth, labelIndent);
    qualityMenu->setValue(quality);
    qualityMenu->setClient(this, qualityTag);
    qualityMenu->retain();
    qualityPopup.reset(qualityMenu);
    top->addSubview(qualityMenu);
    panel->addSubview(top);

    const int rowTop = topGroupHeight + m;
    const int width = groupWidth();
    if (withIncludeBox) panel->addSubview(createIncludeBox(0, rowTop));
    const int channelsLeft = width + m;
    auto* channels = new UFrame(URect(channelsLeft, rowTop, channelsLeft + width, rowTop + 3 * m + 2 * h + 7),
                                UFrame::etchedStyle, getTranslatedString(&channelsTitle));
    FSharedHolder<UControl>* buttons[] { &monoButton, &stereoButton };
    for (int row = 0; row < 2; ++row) {
        FSharedHolder<UIntValue> value(new UIntValue(0, 1));
        value->setValue(channelCount == row + 1 ? 1 : 0);
        value->setClient(this, monoTag + row);
        // The group's client area already starts under its title.
        const int buttonTop = row * (h + 3);
        auto* button = new URadioButton(URect(m, buttonTop, width - m, buttonTop + h), value.get(),
                                        getTranslatedString(row == 0 ? &monoWord : &stereoWord));
        button->retain();
        buttons[row]->reset(button);
        channels->addSubview(button);
    }
    panel->addSubview(channels);
    const int rateLeft = 2 * (width + m);
    auto* rateGroup = new UFrame(URect(rateLeft, rowTop, rateLeft + width, rowTop + popupHeight + 3 * m),
                                 UFrame::etchedStyle, getTranslatedString(&rateTitle));
    rateGroup->setClientSize(URect(0, 0, rateGroup->getWidth(), popupHeight + m), false);
    auto* rates = new UMenu();
    int rateItem = 0;
    for (int i = 0; i < rateCount; ++i) {
        rates->appendItem(getTranslatedString(&rateTexts[i]), 0, nullptr);
        if (static_cast<std::uint32_t>(popupRates[i]) == sampleRate) rateItem = i;
    }
    auto* rateMenu = new UOptionMenu(URect(m, 0, width - m, popupHeight), 0, rates, nullptr, 0, false);
    rateMenu->setValue(rateItem);
    rateMenu->setClient(this, rateTag);
    rateMenu->retain();
    ratePopup.reset(rateMenu);
    rateGroup->addSubview(rateMenu);
    panel->addSubview(rateGroup);
    panel->addSubview(createOptionsButton(panelWidth - optionsButtonWidth, 0));
    // As high as its lowest group.
    const int bottom = std::max(channels->getFrame().bottom, rateGroup->getFrame().bottom);
    if (bottom > panel->getFrame().getHeight())
        panel->setFrame(URect(0, 0, panel->getFrame().getWidth(), bottom), false);
    fillFormatPopup();
    return panel;
}

// The file type the MP3 file handler registers, so exports open through it.
const FFileType* MP3FhEngine::getFileType() const {
    return MP3FileHandler::mpegFileType(0);
}
