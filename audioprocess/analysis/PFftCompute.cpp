#include "audioprocess/analysis/PFftCompute.h"

#include "audio/PAudioClip.h"
#include "audioprocess/analysis/PFftComputeProcessor.h"
#include "audioprocess/analysis/PFftDisplayView.h"
#include "audioprocess/analysis/PFftView.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PFftCompute, PAudioAnalyze, 0)

namespace {

UTranslationRecord analyzerName { "Spectrum Analyzer" };
UTranslationRecord modeSuffixes[] {
    { " with Mix-Channel" }, { " with Left Channel" }, { " with Right Channel" }, { " with Stereo Channels" }
};
constexpr std::int32_t analyzerInstances { 0x7fffffff };
constexpr std::uint32_t resultWindowStyle { 255 };
constexpr int analyzerViewMargin { 8 };

const FInitializer analyzerHook(&PFftCompute::seedDefaults, PFftCompute::hookName);

FDefaults* analyzerSection() {
    FDefaultPool* store = FDefaultPool::getGlobal();
    return store ? store->getSection(PFftCompute::defaultsSection, 0) : nullptr;
}

std::int32_t* analyzerField(PFftSettings& s, int index) {
    std::int32_t* all[] { &s.size, &s.method, &s.window, &s.overlap, &s.normalized, &s.mode };
    return all[index];
}

CmObject* makeSpectrumAnalyzer(CmObject*) {
    return new PFftCompute;
}

// The first open result window whose view takes the next analysis.
PFftDisplayView* activeSpectrumDisplay(UDocWindow*& holder) {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return nullptr;
    const std::string name = getTranslatedString(&analyzerName);
    for (UWindow* window : desktop->getAllWindows()) {
        auto* document = dynamic_cast<UDocWindow*>(window);
        if (!document || std::string(document->getTitle().getChars()).find(name) == std::string::npos) continue;
        auto* display = dynamic_cast<PFftDisplayView*>(document->findInSubtree(
            [](UView* view, void*) { return dynamic_cast<PFftDisplayView*>(view) != nullptr; }, nullptr));
        if (display && display->isActive()) {
            holder = document;
            return display;
        }
    }
    return nullptr;
}

}  // namespace

PFftCompute::PFftCompute() {
    setName(getTranslatedString(&analyzerName));
    if (FDefaults* section = analyzerSection())
        for (int i = 0; i < 6; ++i) section->readInt(keys[i], *analyzerField(settings, i));
}

bool PFftCompute::seedDefaults() {
    if (PComponentRegistry* registry = PComponentRegistry::get()) {
        if (!registry->contains(PComponentRegistry::audioAnalyses, componentName))
            registry->registerComponent(PComponentRegistry::audioAnalyses, componentName, analyzerInstances,
                                        &makeSpectrumAnalyzer);
    }
    if (FDefaults* section = analyzerSection(); section && section->isEmpty()) {
        const std::int32_t seeded[6] { 4096, 2, 1, 512, 1, 1 };
        for (int i = 0; i < 6; ++i) section->setInt(keys[i], seeded[i]);
    }
    return true;
}

bool PFftCompute::readFrom(FArchive* archive) {
    if (!PAudioAnalyze::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    for (int i = 0; i < 6; ++i)
        if (!stream->readInt32(*analyzerField(settings, i))) return false;
    return true;
}

bool PFftCompute::writeTo(FArchive* archive) const {
    if (!PAudioAnalyze::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    PFftSettings copy = settings;
    for (int i = 0; i < 6; ++i)
        if (!stream->writeInt32(*analyzerField(copy, i))) return false;
    return true;
}

void PFftCompute::storeSettings() {
    if (FDefaults* section = analyzerSection())
        for (int i = 0; i < 6; ++i) section->setInt(keys[i], *analyzerField(settings, i));
}

UView* PFftCompute::createView(int flags) {
    if (flags != 0) return nullptr;
    return new PFftView(&settings, source ? source->getChannelCount() : 1);
}

PAudioBlockProcessor* PFftCompute::createProcessor() {
    const bool stereoSource = source && source->getChannelCount() >= 2;
    if (!stereoSource)
        settings.mode = PFftSettings::monoSource;
    else if (settings.mode == PFftSettings::monoSource)
        settings.mode = PFftSettings::bothChannels;
    resultWindow = nullptr;
    return new PFftComputeProcessor(this, settings, source ? source->getSampleRate() : 44100.0,
                                    [this](const std::vector<float>& first, const std::vector<float>& second,
                                           double binWidth) { showSpectrum(first, second, binWidth); });
}

std::string PFftCompute::resultTitle(std::int32_t mode, const char* clipName) {
    std::string title = getTranslatedString(&analyzerName);
    if (mode >= 0 && mode <= 3) title += getTranslatedString(&modeSuffixes[mode]);
    return title + " - \"" + clipName + "\"";
}

void PFftCompute::showSpectrum(const std::vector<float>& first, const std::vector<float>& second, double binWidth) {
    const std::string title = resultTitle(settings.mode, source ? source->getNameText().getChars() : "");
    const int count = static_cast<int>(first.size());
    const float* secondValues = second.empty() ? nullptr : second.data();
    UDocWindow* holder = nullptr;
    if (PFftDisplayView* display = activeSpectrumDisplay(holder)) {
        holder->setTitle(title.c_str());
        holder->select();
        display->setData(count, first.data(), secondValues, binWidth);
        resultWindow = holder;
        return;
    }
    auto* window = new UDocWindow(URect(0, 0, 450, 300), resultWindowStyle, title.c_str());
    window->center();
    // Never smaller than the display's strip of controls and a graph above it; the view
    // fills the client area whatever the caption and borders take of the window.
    const UPoint least(PFftDisplayView::minimumWidth + 2 * analyzerViewMargin,
                       PFftDisplayView::minimumHeight + 2 * analyzerViewMargin);
    window->setSizeLimits(URect(std::max(425, least.x), std::max(190, least.y), 1000, 750));
    window->setSize(UPoint(std::max(window->getWidth(), least.x), std::max(window->getHeight(), least.y)));
    URect client(window->getWidth(), window->getHeight());
    client.inset(analyzerViewMargin);
    window->addSubview(new PFftDisplayView(client, first.data(), secondValues, count, binWidth));
    window->show();
    if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(window);
    resultWindow = window;
}
