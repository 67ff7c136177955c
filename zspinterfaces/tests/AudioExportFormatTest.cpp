// The format the mixdown dialog opens with: the project's rate, master channels and
// record bits, unless the user stored a choice of the engine's before.

#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "exportengines/CoderEngine.h"
#include "exportengines/WaveBroadcastEngine.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "zspinterfaces/EngineInfo.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspinterfaces/PAudioExportView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct ShownFormat {
    std::uint32_t rate { 0 };
    int channels { 0 };
    int sampleSize { 0 };
};

// A 48 kHz stereo project recording 24 bits; the dialog notes every engine's format and
// is cancelled.
class StereoProjectHost : public PAudioExportHost {
public:
    bool hasAudioToExport() const override { return true; }
    double leftLocator() const override { return 0.0; }
    double rightLocator() const override { return 1.0; }
    double projectSampleRate() const override { return 48000.0; }
    double engineSampleRate() const override { return 48000.0; }
    int masterChannelCount() const override { return 2; }
    int recordSampleBits() const override { return 24; }
    FNPath* choosePath(const char*, CmContainer*, int, FNPath*, UView* accessory) override {
        PAudioExport* exporter = static_cast<PAudioExportView*>(accessory)->getExport();
        for (int i = 0; i < exporter->getEngineCount(); ++i) {
            const CoderEngine* engine = exporter->getEngineInfo(i)->getEngine();
            shown[engine->getFileType()->getDescriptionText().getChars()] = { engine->getSampleRate(),
                                                                              engine->getChannelCount(),
                                                                              engine->getSampleSize() };
        }
        return nullptr;
    }
    std::map<std::string, ShownFormat> shown;
};

class AudioExportFormatTest : public testing::Test {
protected:
    void SetUp() override {
        FInitializer::runInitializers();
        FDefaultPool::getGlobal()->clear();
        PAudioExportHost::install(&host);
    }
    void TearDown() override {
        PAudioExportHost::install(nullptr);
        FDefaultPool::getGlobal()->clear();
    }
    StereoProjectHost host;
};

TEST_F(AudioExportFormatTest, TheDialogOpensAtTheProjectsFormatUnlessTheUserStoredOne) {
    FSharedHolder<WaveBroadcastEngine> stored(new WaveBroadcastEngine);
    const std::string broadcastType = stored->getFileType()->getDescriptionText().getChars();
    struct Case {
        const char* name;
        bool storeMono;
        ShownFormat broadcast;
    };
    const Case cases[] = {
        { "nothing stored", false, { 48000, 2, 3 } },
        { "mono 16 bits at 44.1 kHz stored", true, { 44100, 1, 2 } },
    };
    for (const Case& c : cases) {
        FDefaultPool::getGlobal()->clear();
        if (c.storeMono) {
            stored->setSampleRate(44100);
            stored->setChannelCount(1);
            stored->setSampleSize(2);
            stored->storeSettings(nullptr);
        }
        host.shown.clear();
        PAudioExport::exportAudioMixdown();
        ASSERT_EQ(host.shown.count(broadcastType), 1U) << c.name;
        const ShownFormat& shown = host.shown[broadcastType];
        EXPECT_EQ(shown.rate, c.broadcast.rate) << c.name;
        EXPECT_EQ(shown.channels, c.broadcast.channels) << c.name;
        EXPECT_EQ(shown.sampleSize, c.broadcast.sampleSize) << c.name;
        if (c.storeMono) continue;
        for (const auto& [type, format] : host.shown) {
            EXPECT_EQ(format.rate, 48000U) << type;
            EXPECT_EQ(format.channels, 2) << type;
            EXPECT_EQ(format.sampleSize, 3) << type;
        }
    }
}

}  // namespace
