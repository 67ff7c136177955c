// The file preview: size and description texts, the switches and their
// settings, files that are no media, and starting and stopping a preview
// through the previewer the studio has for a medium's kind.

#include "media/PFilePreview.h"

#include "collect/FClass.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

// A medium kind the tests' previewer is registered for.
class PreviewTestMedium : public CmObject {
    TARVEX_CLASS(PreviewTestMedium)
};

TARVEX_DEFINE_CLASS(PreviewTestMedium, CmObject, 0)

// A medium of a kind no previewer is registered for.
class UnplayedTestMedium : public CmObject {
    TARVEX_CLASS(UnplayedTestMedium)
};

TARVEX_DEFINE_CLASS(UnplayedTestMedium, CmObject, 0)

namespace {

TEST(PFilePreviewTexts, SizesUpToAMegabyteInKilobytesAboveInMegabytes) {
    const std::vector<std::pair<std::int64_t, std::string>> cases {
        { 0, "0 KB" },
        { 1535, "1 KB" },
        { 1536, "2 KB" },
        { 1048576, "1024 KB" },
        { 1048577, "1.0 MB" },
        { 10 * 1048576 + 60000, "10.1 MB" },
        { 5LL * 1024 * 1048576 + 1024, "5120.0 MB" },  // beyond 32 bits
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(PFilePreview::sizeText(bytes), text) << bytes << " bytes";
}

TEST(PFilePreviewTexts, AudioAndVideoDescriptions) {
    struct Case {
        float rate;
        int bits;
        int channels;
        const char* info;
        std::string text;
    };
    const std::vector<Case> cases {
        { 44100.0f, 24, 2, "Recorded on stage",
          "Broadcast Wave File\n44.100 kHz - 24 bits Stereo\n0:00:01.000 - 1024 KB\nRecorded on stage" },
        { 48000.0f, 16, 6, "", "Broadcast Wave File\n48.000 kHz - 16 bits 6 channels\n0:00:01.000 - 1024 KB" },
        { 22050.9f, 8, 1, nullptr, "Broadcast Wave File\n22.050 kHz - 8 bits Mono\n0:00:01.000 - 1024 KB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PFilePreview::audioInfoText("Broadcast Wave File", c.rate, c.bits, c.channels, "0:00:01.000",
                                              "1024 KB", c.info),
                  c.text);
    EXPECT_EQ(PFilePreview::videoInfoText("AVI File", 25.0, 250, 640, 480, "0:00:10.000", "3.2 MB"),
              "AVI File:  25 fps - 250 Frames\n640 x 480 pixel        0:00:10.000 - 3.2 MB");
}

class FilePreview : public testing::Test {
protected:
    void TearDown() override {
        PFilePreview::setDescriptorMaker(nullptr);
        studio.reset();
    }
    FSharedHolder<FNPath> textFile() {
        testsupport::writeFile(folder.file("notes.txt"), "not a medium\n");
        return FSharedHolder<FNPath>(new FNPath(folder.file("notes.txt").c_str(), FNPath::fileKind));
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<PStudio> studio { std::make_unique<PStudio>() };
};

TEST_F(FilePreview, AFileThatIsNoMediumIsInvalidOrQuiet) {
    auto path = textFile();
    std::string text = "old";
    PFilePreview audioImport(3);
    EXPECT_TRUE(audioImport.getInfoText(path.get(), text));
    EXPECT_EQ(text, "Invalid or not supported file!");
    PFilePreview pluginFile(11);
    EXPECT_TRUE(pluginFile.getInfoText(path.get(), text));
    EXPECT_EQ(text, "") << "flag 0x8: an empty frame";
    EXPECT_FALSE(audioImport.togglePreview(path.get())) << "nothing to play";
    EXPECT_EQ(audioImport.getValue(PFilePreview::playIndex)->getValue(), 0);

    PFilePreview::setDescriptorMaker([](FNPath*) -> CmObject* { return new UnplayedTestMedium; });
    EXPECT_FALSE(audioImport.getInfoText(path.get(), text)) << "a kind that is not described";
    EXPECT_EQ(text, "");
}

TEST_F(FilePreview, TheSwitchesExistByFlagsAndSurviveTheDialog) {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    struct Case {
        int flags;
        bool play;
        bool extract;
    };
    for (const Case c : { Case { 3, true, false }, Case { 6, false, true }, Case { 11, true, false } }) {
        PFilePreview preview(c.flags);
        EXPECT_EQ(preview.getValue(PFilePreview::playIndex) != nullptr, c.play) << c.flags;
        EXPECT_EQ(preview.getValue(PFilePreview::autoPlayIndex) != nullptr, c.play) << c.flags;
        EXPECT_EQ(preview.getValue(PFilePreview::extractAudioIndex) != nullptr, c.extract) << c.flags;
        EXPECT_EQ(preview.getValue(3), nullptr);
    }
    settings->setInt(PFilePreview::settingsSection, PFilePreview::autoPlayKey, 0);
    settings->setInt(PFilePreview::settingsSection, PFilePreview::extractAudioKey, 1);
    {
        PFilePreview preview(PFilePreview::playControls | PFilePreview::extractAudioSwitch);
        EXPECT_EQ(preview.getValue(PFilePreview::extractAudioIndex)->getValue(), 1);
        preview.getValue(PFilePreview::autoPlayIndex)->setValue(1);
        preview.getValue(PFilePreview::extractAudioIndex)->setValue(0);
    }
    PFilePreview next(PFilePreview::playControls | PFilePreview::extractAudioSwitch);
    EXPECT_EQ(next.getValue(PFilePreview::autoPlayIndex)->getValue(), 1) << "read back the next time";
    EXPECT_EQ(next.getValue(PFilePreview::extractAudioIndex)->getValue(), 0);
    std::int32_t stored = -1;
    EXPECT_TRUE(PFilePreview::fillDefaultSettings());
    ASSERT_TRUE(settings->readInt(PFilePreview::settingsSection, PFilePreview::autoPlayKey, stored));
    EXPECT_EQ(stored, 1) << "a section with values is left alone";
}

TEST_F(FilePreview, APreviewPlaysThroughThePreviewerOfItsKindAndStopsOnTheSecondPress) {
    auto path = textFile();
    FSharedHolder<PPreviewer> previewer(new PPreviewer);
    ASSERT_TRUE(studio->registerPreviewer(previewer.get(), "PreviewTestMedium"));
    PFilePreview::setDescriptorMaker([](FNPath*) -> CmObject* { return new PreviewTestMedium; });
    PFilePreview preview(3);
    UValue* play = preview.getValue(PFilePreview::playIndex);

    EXPECT_FALSE(preview.togglePreview(nullptr)) << "no path";
    EXPECT_TRUE(preview.togglePreview(path.get()));
    EXPECT_EQ(play->getValue(), 1);
    EXPECT_TRUE(previewer->isPlaying());
    EXPECT_EQ(previewer->getOwner(), &preview);

    previewer->stop();  // the preview ended by itself
    EXPECT_EQ(play->getValue(), 0) << "the play value follows the previewer";
    EXPECT_TRUE(preview.togglePreview(path.get())) << "a stopped previewer is not stopped again";
    EXPECT_FALSE(preview.togglePreview(path.get())) << "the second press stops";
    EXPECT_FALSE(previewer->isPlaying());
    EXPECT_EQ(play->getValue(), 0);

    PFilePreview::setDescriptorMaker([](FNPath*) -> CmObject* { return new UnplayedTestMedium; });
    EXPECT_FALSE(preview.togglePreview(path.get())) << "no previewer for the kind";
    EXPECT_EQ(play->getValue(), 0);

    PFilePreview::setDescriptorMaker([](FNPath*) -> CmObject* { return new PreviewTestMedium; });
    PFilePreview videoImport(6);
    EXPECT_FALSE(videoImport.togglePreview(path.get())) << "without play controls nothing plays";
    {
        PFilePreview closing(3);
        EXPECT_TRUE(closing.togglePreview(path.get()));
    }
    EXPECT_FALSE(previewer->isPlaying()) << "a deleted preview stops what it plays";
}

}  // namespace
