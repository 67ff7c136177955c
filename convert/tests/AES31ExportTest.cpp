// The project window's "Export AES31": a project of audio tracks, with events
// on a track and inside a part, written as an audio decision list through the
// file selector's choice, and the export's failures told to the user with no
// file left behind.

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MCrossFade.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmText.h"
#include "collect/FClassRegistry.h"
#include "convert/PAES31Filter.h"
#include "convert/PInterchangeRoot.h"
#include "convert/PInterchangeTrackEvents.h"
#include "devices/PDeviceLink.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MPoint.h"
#include "engine/MRoot.h"
#include "media/PPool.h"
#include "project/PArrangeSetup.h"
#include "storage/AdlWriter.h"
#include "storage/PInterchangeTime.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/project/ArrangeWindowFixture.h"
#include "transport/TTimeDomain.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double rate { 48000.0 };
constexpr std::int32_t frameType25 { 3 };

std::string targetPath;

FPath* chooseTarget(const char*, const FFileType&) {
    return new FNPath(targetPath.c_str(), FNPath::fileKind);
}

class AES31ExportTest : public ArrangeWindowTest {
protected:
    void SetUp() override {
        ArrangeWindowTest::SetUp();
        registerAudioHandlers();
        UFileFilter::setSaveQuestion(&chooseTarget);
        ASSERT_TRUE(openProject());
        root = document->getRoot();
        setRates(rate, frameType25);
        dialogClip = clipOf("dialog take.wav", 6);
        musicClip = clipOf("music.wav", 8);
    }
    void TearDown() override {
        UFileFilter::setSaveQuestion(nullptr);
        ArrangeWindowTest::TearDown();
    }

    void setRates(double sampleRate, std::int32_t frameType) {
        root->setSampleRate(static_cast<float>(sampleRate));
        document->getSetup()->sampleRate = static_cast<float>(sampleRate);
        document->getSetup()->frameType = frameType;
    }
    // A clip over a mono file sox makes at the project's rate.
    FSharedHolder<PAudioClip> clipOf(const std::string& name, int seconds) {
        const std::string path = folder.file(name);
        testsupport::runCommand("sox -D -n -r 48000 -b 16 -c 1 '" + path + "' synth " + std::to_string(seconds) +
                                " sine 440 2>&1");
        return FSharedHolder<PAudioClip>(new PAudioClip(nativePath(path).get()));
    }
    MListNode* tracks() const { return static_cast<MListNode*>(root->getNode()); }
    // An audio track as the track list shows it: a folder holding the audio track event.
    MAudioTrackFolder* addAudioTrack(const char* name) {
        auto* folder = new MAudioTrackFolder(root, PDeviceLink(), name);
        tracks()->insertEvent(folder);
        return folder;
    }
    static MDataNode* listOf(MAudioTrackFolder* track) { return track->getAudioTrackEvent()->getNode(); }
    // Start in its list's seconds; offset and length in seconds of the clip.
    static MAudioEvent* addEvent(MDataNode* list, PAudioClip* clip, double start, double offset, double length) {
        auto* event = new MAudioEvent(clip);
        event->setStart(start);
        event->setOffset(offset * rate);
        event->setLength(length * rate);
        list->insertEvent(event);
        return event;
    }
    static MAudioPartEvent* addPart(MDataNode* list, double start, double length) {
        auto* part = new MAudioPartEvent("Part", TTimeDomain::secondsDomain);
        part->setStart(start);
        part->setLength(length);
        list->insertEvent(part);
        return part;
    }
    // "Dialog" with one event on the track; "Music" with a part holding one
    // event inside it and one its end cuts; a MIDI-like plain track between them.
    void buildSession() {
        MAudioTrackFolder* dialog = addAudioTrack("Dialog");
        addEvent(listOf(dialog), dialogClip.get(), 1.0, 0.5, 2.0);
        MAudioTrackFolder* music = addAudioTrack("Music");
        MAudioPartEvent* part = addPart(listOf(music), 4.0, 3.0);
        addEvent(part->getNode(), musicClip.get(), 0.0, 1.0, 1.0)->setVolume(0.5f);
        addEvent(part->getNode(), musicClip.get(), 2.5, 3.0, 2.0);
        settle();
    }
    int exportCommand() {
        const int answer = command("File", "Export AES31");
        settle();
        return answer;
    }
    // What the reader makes of the exported list.
    std::string readBack(const std::string& path) const {
        return testsupport::runCommand(std::string("python3 '") + TARVEX_CONVERT_TESTS + "/adl-summary.py' '" + path +
                                       "' 2>&1");
    }

    MRoot* root { nullptr };
    FSharedHolder<PAudioClip> dialogClip;
    FSharedHolder<PAudioClip> musicClip;
};

}  // namespace

TEST_F(AES31ExportTest, TheAccessorListsTheAudioTracksAndTheEventsTheyPlay) {
    buildSession();
    PInterchangeRoot project(root);
    std::int32_t count = 0;
    ASSERT_EQ(project.getTrackCount(count), 0);
    EXPECT_EQ(count, 2);
    PInterchangeHandle track = nullptr;
    EXPECT_NE(project.getTrack(2, track), 0) << "no third track";

    struct Listed {
        double in;
        double out;
        double offset;
    };
    const std::vector<std::vector<Listed>> expected {
        { { 1.0, 3.0, 0.5 } },
        // The part's end at 7 s cuts the second event.
        { { 4.0, 5.0, 1.0 }, { 6.5, 7.0, 3.0 } },
    };
    for (int index = 0; index < 2; ++index) {
        ASSERT_EQ(project.getTrack(index, track), 0);
        std::unique_ptr<PInterchangeEventList> list;
        ASSERT_EQ(project.getEventList(track, PInterchangeProject::audioEvents, list), 0);
        std::vector<Listed> listed;
        PInterchangeHandle event = nullptr;
        while (list->nextEvent(event) == 0) {
            PInterchangeTime in;
            PInterchangeTime out;
            PInterchangeTime offset;
            ASSERT_EQ(list->getDestinationIn(event, in) | list->getDestinationOut(event, out) |
                          list->getSourceOffset(event, offset),
                      0);
            listed.push_back({ in.seconds(), out.seconds(), offset.seconds() });
        }
        ASSERT_EQ(listed.size(), expected[index].size()) << "track " << index;
        for (std::size_t n = 0; n < listed.size(); ++n) {
            EXPECT_NEAR(listed[n].in, expected[index][n].in, 1e-9) << "track " << index << " event " << n;
            EXPECT_NEAR(listed[n].out, expected[index][n].out, 1e-9) << "track " << index << " event " << n;
            EXPECT_NEAR(listed[n].offset, expected[index][n].offset, 1e-9) << "track " << index << " event " << n;
        }
        EXPECT_NE(list->nextEvent(event), 0) << "the walk ends";
        EXPECT_EQ(list->rewind(), 0);
        EXPECT_EQ(list->nextEvent(event), 0) << "and starts again";
    }

    std::int32_t clips = 0;
    ASSERT_EQ(project.getClipCount(PInterchangeRoot::usedAudioClips, clips), 0);
    EXPECT_EQ(clips, 2) << "each clip once";
    CmText id;
    ASSERT_EQ(project.getUniqueId(dialogClip.get(), id), 0);
    EXPECT_EQ(id.getLength(), 32);
    EXPECT_STREQ(dialogClip->getMediaId().getChars(), id.getChars()) << "the clip keeps its new id";
    CmText again;
    project.getUniqueId(dialogClip.get(), again);
    EXPECT_STREQ(again.getChars(), id.getChars());

    project.release();
    EXPECT_NE(project.getTrackCount(count), 0) << "a released accessor gives nothing";
}

TEST_F(AES31ExportTest, FrameTypesGiveTheirFrameRates) {
    const struct {
        std::int32_t type;
        std::int32_t framesPerSecond;
        bool dropFrame;
    } cases[] {
        { 2, 24, false }, { 3, 25, false }, { 4, 29, false }, { 5, 30, false }, { 6, 29, true }, { 7, 30, true }
    };
    for (const auto& c : cases) {
        std::int32_t framesPerSecond = 0;
        bool dropFrame = true;
        PInterchangeRoot::frameRateOfType(c.type, framesPerSecond, dropFrame);
        EXPECT_EQ(framesPerSecond, c.framesPerSecond) << "type " << c.type;
        EXPECT_EQ(dropFrame, c.dropFrame) << "type " << c.type;
    }
}

// Offered for every project; one without audio tracks writes a list of none, which the
// reader takes as a session without tracks, sources or events.
TEST_F(AES31ExportTest, TheCommandIsOfferedForEveryProjectAndAnEmptyOneWritesAnEmptyList) {
    EXPECT_EQ(command("File", "Export AES31", true), 1) << "no track";
    command("AddTrack", "MIDI");
    EXPECT_EQ(command("File", "Export AES31", true), 1) << "other tracks only";
    targetPath = folder.file("Empty.adl");
    ASSERT_EQ(exportCommand(), 1);
    ASSERT_TRUE(std::filesystem::exists(targetPath));
    EXPECT_TRUE(user.questions.empty()) << "no alert";
    const std::string summary = readBack(targetPath);
    EXPECT_EQ(summary.find("error"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("\ntrack "), std::string::npos) << summary;
    EXPECT_EQ(summary.find("entry "), std::string::npos) << summary;
    EXPECT_NE(summary.find("title Untitled rate 48000"), std::string::npos) << summary;
    addAudioTrack("Dialog");
    settle();
    EXPECT_EQ(command("File", "Export AES31", true), 1);
    FSharedHolder<CmObject> made(FClassRegistry::newInstance("PAES31Filter"));
    ASSERT_NE(made.get(), nullptr) << "made by its class name";
    auto* filter = static_cast<PAES31Filter*>(made.get());
    EXPECT_TRUE(filter->accepts(root));
    EXPECT_FALSE(filter->accepts(dialogClip.get()));
    EXPECT_FALSE(filter->write(root)) << "no stream to write into";
}

TEST_F(AES31ExportTest, PeerExportedListReadsBackWithTracksSourcesAndEvents) {
    buildSession();
    // The pool lists a clip the events play and one they do not: each source once.
    PPool* pool = PPool::findForRoot(root);
    ASSERT_NE(pool, nullptr);
    FSharedHolder<PAudioClip> unused = clipOf("ambience.wav", 2);
    ASSERT_TRUE(pool->addMediaDescriptor(unused.take(), nullptr));
    dialogClip->retain();
    ASSERT_TRUE(pool->addMediaDescriptor(dialogClip.get(), nullptr));
    targetPath = folder.file("Session.adl");
    ASSERT_EQ(exportCommand(), 1);
    ASSERT_TRUE(std::filesystem::exists(targetPath));
    EXPECT_TRUE(user.questions.empty()) << "no alert";

    const std::string expected = "sections VERSION PROJECT SYSTEM SEQUENCE TRACKLIST SOURCE_INDEX EVENT_LIST\n"
                                 "title Untitled rate 48000 fps 25 bits 24\n"
                                 "start 0.000000\n"
                                 "track 1 Dialog\n"
                                 "track 2 Music\n"
                                 "index 1 " +
                                 folder.file("dialog take.wav") +
                                 " frames 288000 rate 48000 start 0.000000 length 6.000000\n"
                                 "index 2 " +
                                 folder.file("music.wav") +
                                 " frames 384000 rate 48000 start 0.000000 length 8.000000\n"
                                 "index 3 " +
                                 folder.file("ambience.wav") +
                                 " frames 96000 rate 48000 start 0.000000 length 2.000000\n"
                                 "entry 1 source 1 track 1 from 0.500000 in 1.000000 out 3.000000 R\n"
                                 "entry 2 source 2 track 2 from 1.000000 in 4.000000 out 5.000000 R\n"
                                 "  gain track 2 -6.021\n"
                                 "entry 3 source 2 track 2 from 3.000000 in 6.500000 out 7.000000 R\n";
    EXPECT_EQ(readBack(targetPath), expected);
    // The source is named by a file URL, blanks as they are.
    const std::string list = testsupport::contentsOf(targetPath);
    EXPECT_NE(list.find("\"url:file://localhost" + folder.file("dialog take.wav") + "\""), std::string::npos) << list;
}

TEST_F(AES31ExportTest, FailedExportsAlertAndLeaveNoFile) {
    buildSession();
    // A sample rate the list cannot name: the writer's alert, then the failure's.
    setRates(32000.0, frameType25);
    targetPath = folder.file("Rate.adl");
    EXPECT_EQ(exportCommand(), 1);
    ASSERT_GE(user.questions.size(), 1u);
    EXPECT_EQ(user.questions.front(), "AES31-Error: unsupported samplerate");
    EXPECT_EQ(user.questions.back(), "Could not export Rate.adl");
    EXPECT_FALSE(std::filesystem::exists(targetPath)) << "no partial file";

    // A target inside a file cannot be made, whoever runs the test.
    setRates(rate, frameType25);
    user.questions.clear();
    testsupport::writeFile(folder.file("plain"), "not a folder");
    targetPath = folder.file("plain/Session.adl");
    EXPECT_EQ(exportCommand(), 1);
    EXPECT_EQ(user.questions, std::vector<std::string> { "Could not export Session.adl" });
    EXPECT_EQ(testsupport::contentsOf(folder.file("plain")), "not a folder");

    // Cancelling the file selector exports nothing and tells nothing.
    UFileFilter::setSaveQuestion([](const char*, const FFileType&) -> FPath* { return nullptr; });
    user.questions.clear();
    EXPECT_EQ(exportCommand(), 1);
    EXPECT_TRUE(user.questions.empty());
}

TEST_F(AES31ExportTest, PeerFadesAndCrossfadesAreListedWithTheirEvents) {
    MAudioTrackFolder* track = addAudioTrack("Ambience");
    MAudioEvent* faded = addEvent(listOf(track), dialogClip.get(), 1.0, 0.0, 2.0);
    faded->setFadeInLength(0.5 * rate);
    // A bent fade-out: full gain to a quarter at its middle, then silence.
    MLinearInterpolator* bent = MLinearInterpolator::makeRamp(1.0, 0.0);
    bent->addPoint(MPoint((bent->getMinX() + bent->getMaxX()) / 2.0, 0.25));
    faded->setFadeOut(new MFadeOut(bent));
    faded->setFadeOutLength(0.4 * rate);
    // Two events overlapping by a second, joined by a crossfade that the earlier one holds.
    MAudioEvent* left = addEvent(listOf(track), musicClip.get(), 4.0, 0.0, 2.0);
    MAudioEvent* right = addEvent(listOf(track), musicClip.get(), 5.0, 4.0, 2.0);
    right->setFadeInLength(0.2 * rate);
    FSharedHolder<MCrossFade> crossFade(new MCrossFade(right));
    left->setCrossFade(crossFade.get());
    settle();

    targetPath = folder.file("Fades.adl");
    ASSERT_EQ(exportCommand(), 1);
    const std::string summary = readBack(targetPath);
    const std::string events = summary.substr(summary.find("entry 1"));
    EXPECT_EQ(events, "entry 1 source 1 track 1 from 0.000000 in 1.000000 out 3.000000 R\n"
                      "  infade 0.500000 LIN _ _ _\n"
                      "  outfade 0.400000 CURVE -4.1 -12.0 -18.1\n"
                      "entry 2 source 2 track 1 from 0.000000 in 4.000000 out 6.000000 R\n"
                      "entry 3 source 2 track 1 from 4.000000 in 5.000000 out 7.000000 R\n"
                      "  xfade with 2 from 5.000000 to 6.000000\n")
        << summary;
}
