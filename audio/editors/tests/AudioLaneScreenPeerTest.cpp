// An audio lane in a real window: the SDL backend on an Xvfb server of the
// suite's own shows an audio track whose event plays a file sox made; a
// screenshot (ImageMagick's import) is probed column by column and each
// column's waveform must reach as high as the file's peak at the lane's zoom.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/editors/PAEventHitTester.h"
#include "audio/editors/PAudioTrackView.h"
#include "audio/editors/PClipToXMLFilter.h"
#include "audiofile/AudioImage.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelectTool.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UTextFilter.h"
#include "program/PComponentRegistry.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

constexpr const char* title { "Audio Lane Peer" };
constexpr int listWidth { 600 };
constexpr double visibleSeconds { 12.0 };

// The rows of one screen column from top to bottom, each true where the pixel is black.
std::vector<bool> blackRows(const std::string& shot, int x, int top, int height) {
    const std::string text = runCommand("convert " + shot + " -crop 1x" + std::to_string(height) + "+" +
                                        std::to_string(x) + "+" + std::to_string(top) + " -depth 8 txt:- 2>/dev/null");
    std::vector<bool> rows(static_cast<std::size_t>(height), false);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        int column = 0;
        int row = 0;
        int r = 0;
        int g = 0;
        int b = 0;
        if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &column, &row, &r, &g, &b) != 5) continue;
        if (row >= 0 && row < height && r < 40 && g < 40 && b < 40) rows[static_cast<std::size_t>(row)] = true;
    }
    return rows;
}

class AudioLaneScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        registerAudioHandlers();
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        registry = std::make_unique<PComponentRegistry>();
        PAudioTrackView::registerViews();
        root.reset(new MRoot("Song"));
        root->setLength(60.0);
        root->setSampleRate(44100.0f);
        track = new MAudioTrackFolder(root.get(), PDeviceLink(), "Vox");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        trackList = static_cast<PTrackList*>(root->getTrackListState());
        editor = new PTimeEditor(URect(20, 20, 720, 320), 0);
        editor->setTitle(title);
        editor->setSize(UPoint(660, 300));
        editor->createTimeScale(URect(10, 40, 10 + listWidth + 4, 40 + 204));
        list = new PTrackViewList(trackList, editor);
        editor->installTimeView(list, URect(0, 0, listWidth + 4, 204), 0);
        list->setVerticalScale(trackList->getRowScale());
        FSharedHolder<MEditContext> context(new MEditContext(root.get()));
        list->setContext(context.get());
        snapper.reset(new PSnapper(list, false));
        list->setSnapper(snapper.get());
        trackList->setOwnerWindow(editor);
        editor->attachTimeContext();
        auto* tool = new GSelectTool;
        list->setTool(tool);
        tool->release();
        root->getNode()->setChangeFlag(PTrackList::tracksChangedFlag, true);
        trackList->update(root.get(), 1);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        trackList->entryAt(0)->setHeight(80);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        snapper.reset();
        root.reset();
        clip.reset();
        registry.reset();
        device->release();
        transport.reset();
    }

    // The file sox makes, as a clip on the track from start seconds.
    MAudioEvent* importFile(const std::string& effects, double start) {
        runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + folder.file("take.wav") + "' " + effects + " 2>/dev/null");
        clip.reset(new PAudioClip(nativePath(folder.file("take.wav")).get()));
        clip->setRoot(root.get());
        clip->getAudioImage(true)->getPeakData()->build(0, 0);
        auto* event = new MAudioEvent(clip.get());
        event->setStart(start);
        event->setLength(static_cast<double>(clip->getFrameCount()));
        track->getAudioTrackEvent()->getNode()->insertEvent(event);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        return event;
    }

    std::vector<std::int16_t> fileSamples() {
        const std::string raw = folder.file("take.raw");
        runCommand("sox -D '" + folder.file("take.wav") + "' -t raw -e signed-integer -b 16 -L '" + raw +
                   "' 2>/dev/null");
        std::vector<std::int16_t> samples;
        if (FILE* in = std::fopen(raw.c_str(), "rb")) {
            std::int16_t value = 0;
            while (std::fread(&value, sizeof value, 1, in) == 1) samples.push_back(value);
            std::fclose(in);
        }
        return samples;
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    std::unique_ptr<PComponentRegistry> registry;
    FSharedHolder<MRoot> root;
    FSharedHolder<PAudioClip> clip;
    MAudioTrackFolder* track { nullptr };
    PTrackList* trackList { nullptr };
    PTimeEditor* editor { nullptr };
    PTrackViewList* list { nullptr };
    FSharedHolder<PSnapper> snapper;
};

TEST_F(AudioLaneScreenPeerTest, TheLaneOfAnImportedFileShowsItsPeaksOnTheScreen) {
    ASSERT_EQ(list->countLanes(), 1);
    auto* lane = dynamic_cast<PAudioTrackView*>(list->laneAt(0));
    ASSERT_NE(lane, nullptr);
    MAudioEvent* event = importFile("synth 4 sine 220 fade q 4", 2.0);
    editor->show();
    ASSERT_TRUE(pumpUntil([] {
        return !runCommand(std::string("xdotool search --onlyvisible --name '^") + title + "$' 2>/dev/null").empty();
    }));
    ASSERT_TRUE(editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), visibleSeconds), true));
    list->fitWidthToTimeRange();
    editor->invalidate();
    pumpFor(500);
    runCommand("import -window root audio-lane.png 2>&1");
    ASSERT_EQ(runCommand("identify -format '%wx%h' audio-lane.png 2>/dev/null"), "1024x768");

    const std::vector<std::int16_t> samples = fileSamples();
    ASSERT_EQ(samples.size(), 4u * 44100u);
    const int left = lane->columnOf(lane->eventStart(event));
    const int right = lane->columnOf(lane->eventEnd(event));
    const double samplesPerPixel = (lane->secondsAt(left + 100) - lane->secondsAt(left)) / 100.0 * 44100.0;
    // The box: the lane less its inset at top and bottom; the waveform's centre in its middle.
    const int boxTop = PTrackView::laneInset;
    const int boxHeight = lane->getFrame().getHeight() - 2 * PTrackView::laneInset;
    UPoint origin(0, boxTop);
    lane->localToScreen(origin);
    const int centre = boxHeight / 2;
    int compared = 0;
    for (int x = left + 4; x < right - 4; x += 5) {
        const auto first = static_cast<std::size_t>((x - left) * samplesPerPixel);
        const auto last = std::min(samples.size(), static_cast<std::size_t>((x - left + 1) * samplesPerPixel));
        int peak = 0;
        for (std::size_t i = first; i < last; ++i) peak = std::max(peak, static_cast<int>(samples[i]));
        const int expected = static_cast<int>(centre - (peak >> 7) * boxHeight / 510.0);
        if (expected > centre - 3) continue;
        const std::vector<bool> rows = blackRows("audio-lane.png", origin.x + x, origin.y, boxHeight);
        int top = -1;
        for (int y = 3; y < boxHeight - 3 && top < 0; ++y)
            if (rows[static_cast<std::size_t>(y)]) top = y;
        EXPECT_NEAR(top, expected, 2) << "column " << x << " of " << left << ".." << right;
        ++compared;
    }
    EXPECT_GT(compared, 30);
    const std::vector<bool> empty = blackRows("audio-lane.png", origin.x + left - 40, origin.y, boxHeight);
    int blacks = 0;
    for (int y = 3; y < boxHeight - 3; ++y) blacks += empty[static_cast<std::size_t>(y)] ? 1 : 0;
    EXPECT_EQ(blacks, 0) << "no waveform left of the event";
}

// xdotool drags the fade-in handle and the volume handle of an event in the real
// window; each drag is one undo step under its own title.
TEST_F(AudioLaneScreenPeerTest, XdotoolDragsTheFadeInAndTheVolumeHandle) {
    auto* lane = dynamic_cast<PAudioTrackView*>(list->laneAt(0));
    ASSERT_NE(lane, nullptr);
    MAudioEvent* event = importFile("synth 4 sine 220", 2.0);
    event->setFadeInLength(44100.0);
    editor->show();
    ASSERT_TRUE(pumpUntil([] {
        return !runCommand(std::string("xdotool search --onlyvisible --name '^") + title + "$' 2>/dev/null").empty();
    }));
    ASSERT_TRUE(editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), visibleSeconds), true));
    list->fitWidthToTimeRange();
    editor->invalidate();
    pumpFor(300);
    const auto screen = [&](int x, int y) {
        UPoint point(x, y);
        lane->localToScreen(point);
        return std::to_string(point.x) + " " + std::to_string(point.y);
    };
    const auto title = [&] {
        GAction* top = root->getHistory()->peekUndo();
        return std::string(top ? top->getTitle().getChars() : "");
    };
    const int top = PAEventHitTester::cursorTop;
    const int fadeEnd = lane->columnOf(3.0);
    const int wanted = lane->columnOf(3.5);
    ASSERT_TRUE(runBeside("xdotool mousemove " + screen(fadeEnd + 1, top + 2) + " sleep 0.3 mousedown 1 sleep 0.2 " +
                          "mousemove " + screen(fadeEnd + 10, top + 2) + " sleep 0.2 mousemove " +
                          screen(wanted + 1, top + 2) + " sleep 0.3 mouseup 1 sleep 0.3"));
    pumpFor(200);
    EXPECT_NEAR(event->getFadeInLength(), 0.5 * 44100.0 + 44100.0, 44100.0 / 40.0);
    EXPECT_EQ(title(), "Modify Fade In");

    const int middle = (wanted + lane->columnOf(6.0)) / 2;
    const int span = lane->getFrame().getHeight() - 2 * top;
    ASSERT_TRUE(runBeside("xdotool mousemove " + screen(middle, top + 2) + " sleep 0.3 mousedown 1 sleep 0.2 " +
                          "mousemove " + screen(middle, top + 2 + span / 4) + " sleep 0.2 mousemove " +
                          screen(middle, top + 2 + span / 2) + " sleep 0.3 mouseup 1 sleep 0.3"));
    pumpFor(200);
    EXPECT_NEAR(event->getVolume(), 0.5, 1.5 / span);
    EXPECT_EQ(title(), "Volume");
}

}  // namespace

// A clip copied in the program reaches other programs as its region document:
// xclip reads an XML document that xmllint accepts, naming the clip's file.
TEST_F(AudioLaneScreenPeerTest, ACopiedClipIsItsRegionDocumentForOtherPrograms) {
    // The program's converter when start-up made one, else one of the test's own.
    FSharedHolder<UConverter> own(UConverter::getCurrent() ? nullptr : new UConverter);
    UConverter* converter = UConverter::getCurrent();
    ASSERT_NE(converter, nullptr);
    if (!converter->findFileFilterByClass("PAudioClip", &UTextFilter::getTextFileType()))
        converter->addFileFilter(new PClipToXMLFilter);
    testsupport::TemporaryFolder folder;
    const std::string file = folder.file("take & <one>.wav");
    testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + file + "' synth 1 sine 440 2>/dev/null");
    FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(file).get()));
    UClipboard::getInstance()->addObject(clip.get());
    std::future<std::string> pasted =
        std::async(std::launch::async, [] { return testsupport::runCommand("xclip -o -selection clipboard"); });
    ASSERT_TRUE(pumpUntil([&] { return pasted.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const std::string document = pasted.get();
    UClipboard::getInstance()->removeAll();
    ASSERT_EQ(document.rfind("<?xml", 0), 0u) << document;
    EXPECT_NE(document.find("take &amp; &lt;one&gt;.wav"), std::string::npos) << document;
    testsupport::writeFile(folder.file("pasted.xml"), document);
    EXPECT_EQ(testsupport::runCommand("xmllint --noout '" + folder.file("pasted.xml") + "' 2>&1; echo $?"), "0\n");
}
