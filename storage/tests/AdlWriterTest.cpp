#include "storage/AdlWriter.h"
#include "collect/FMemoryStream.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"
#include "storage/tests/FakeInterchangeProject.h"
#include "storage/tests/TestProgress.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> alerts;

struct Export {
    int answer { -1 };
    std::string text;
};

Export exportProject(FakeInterchangeProject& project, TestProgress* progress = nullptr) {
    alerts.clear();
    FMemoryStream stream;
    Export result;
    {
        AdlWriter writer(&stream);
        writer.setAlert([](const char* text) { alerts.emplace_back(text); });
        writer.setProgress(progress);
        result.answer = writer.write(&project);
    }
    if (stream.getData() != nullptr) result.text.assign(stream.getData(), static_cast<std::size_t>(stream.getLength()));
    return result;
}

// The lines of a written file; each must end with CR LF.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a last line without CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << "a bare line end in " << lines.back();
        start = end + 2;
    }
    return lines;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    return date;
}

std::vector<std::string> goldenLines(const char* name) {
    std::ifstream file(std::string(TARVEX_SOURCE_DIR "/storage/tests/adl/") + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (const std::size_t at = line.find("{DATE}"); at != std::string::npos) line.replace(at, 6, today());
        lines.push_back(line);
    }
    return lines;
}

// Two tracks: fades of both shapes, a crossfade, gains, a file that two
// clips share, a file with characters a URL must escape and a pool clip
// that no event plays.
void setUpSession(FakeInterchangeProject& project) {
    project.title = "Session 12";
    project.destinationStart = 2.0;
    project.timesInSamples = true;
    project.sources = {
        { "/media/Audio/Take 1.wav", "4F1C0A2B9D3E4F5A8B7C6D5E4F3A2B1C", 3600.0, 2880000 },
        { "/media/Caf\xc3\xa9 & Co/100% mix.wav", "0123456789ABCDEF0123456789ABCDEF", {}, {} },
        { "/media/Audio/Ambience.wav", "FEDCBA9876543210FEDCBA9876543210", {}, 120000 },
        { "/media/Audio/Take 1.wav", "99999999999999999999999999999999", 3600.0, 2880000 },
    };
    project.poolClips = { 0, 1, 2, 3 };

    FakeEvent first;
    first.destinationIn = 1.0;
    first.destinationOut = 3.0;
    first.fadeIn = FakeFade { 0.5, PInterchangeEventList::linearShape, { 0.25, 0.5, 0.75 } };
    first.fadeOut = FakeFade { 0.04, 1, { 0.5, 0.25, 0.0 } };
    first.partner = 1;
    FakeEvent second;
    second.source = 1;
    second.sourceOffset = 1.5;
    second.destinationIn = 2.5;
    second.destinationOut = 5.0;
    second.muted = true;
    second.partner = 0;
    second.gain = 0.5;
    FakeEvent third;
    third.source = 3;
    third.sourceOffset = 0.02;
    third.destinationIn = 10.0;
    third.destinationOut = 20.0;
    third.gain = 2.0;
    project.tracks = { { "Dialog", { first, second } }, { "Music", { third } } };
}

// The lines of one section, without its tags.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& name) {
    std::vector<std::string> inside;
    bool in = false;
    for (const std::string& line : lines) {
        if (line == "\t</" + name + ">") return inside;
        if (in) inside.push_back(line);
        if (line == "\t<" + name + ">") in = true;
    }
    ADD_FAILURE() << "no complete section " << name;
    return inside;
}

}  // namespace

TEST(AdlWriter, WritesTheSessionAsTheGoldenList) {
    FakeInterchangeProject project;
    setUpSession(project);
    TestProgress progress;
    const Export written = exportProject(project, &progress);
    EXPECT_EQ(written.answer, AdlWriter::succeeded);
    EXPECT_TRUE(alerts.empty());

    const std::vector<std::string> lines = linesOf(written.text);
    const std::vector<std::string> golden = goldenLines("Session.adl");
    ASSERT_EQ(lines.size(), golden.size());
    const std::string uidLabel = "\t\t(ADL_UID)\t\t\t";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (golden[i].find("{UID}") != std::string::npos) {
            ASSERT_EQ(lines[i].substr(0, uidLabel.size()), uidLabel);
            const std::string guid = lines[i].substr(uidLabel.size());
            EXPECT_EQ(guid.size(), 36U) << guid;
            EXPECT_EQ(guid.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << guid;
        } else {
            EXPECT_EQ(lines[i], golden[i]) << "line " << i + 1;
        }
    }

    // One step per track, 50 over the pool's clips, one before the event list.
    EXPECT_EQ(progress.maximum, 2 + 51);
    EXPECT_EQ(progress.value, 2 + 51);
    EXPECT_EQ(progress.begun, 1);
    EXPECT_EQ(progress.ended, 1) << "the progress ends with the writer";
}

TEST(AdlWriter, EveryExportHasItsOwnListId) {
    FakeInterchangeProject project;
    const std::vector<std::string> first = section(linesOf(exportProject(project).text), "VERSION");
    const std::vector<std::string> second = section(linesOf(exportProject(project).text), "VERSION");
    ASSERT_EQ(first.size(), 5U);
    ASSERT_EQ(second.size(), 5U);
    EXPECT_NE(first[1], second[1]);
}

TEST(AdlWriter, AnEmptyProjectHasEmptyListsAndIsComplete) {
    FakeInterchangeProject project;
    TestProgress progress;
    const Export written = exportProject(project, &progress);
    EXPECT_EQ(written.answer, AdlWriter::succeeded);
    const std::vector<std::string> lines = linesOf(written.text);
    ASSERT_GE(lines.size(), 7U);
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string> { "\t<TRACKLIST>", "\t</TRACKLIST>", "\t<SOURCE_INDEX>",
                                                "\t</SOURCE_INDEX>", "\t<EVENT_LIST>", "\t</EVENT_LIST>", "</ADL>" }));
    EXPECT_EQ(progress.maximum, 51);
    EXPECT_EQ(progress.value, 51);
}

TEST(AdlWriter, RatesWithoutAnAes31FormAreToldAndEndTheFile) {
    struct Case {
        float sampleRate;
        int framesPerSecond;
        bool dropFrame;
        const char* alert;
        const char* lastLine;
    };
    const Case cases[] = {
        { 32000.0F, 25, false, "AES31-Error: unsupported samplerate", "\t</SYSTEM>" },
        { 22050.0F, 25, false, "AES31-Error: unsupported samplerate", "\t</SYSTEM>" },
        { 48000.0F, 50, false, "AES31-Error: unsupported framerate", "\t</PROJECT>" },
        { 48000.0F, 25, true, "AES31-Error: unsupported framerate", "\t</PROJECT>" },
    };
    for (const Case& c : cases) {
        FakeInterchangeProject project;
        setUpSession(project);
        project.sampleRate = c.sampleRate;
        project.framesPerSecond = c.framesPerSecond;
        project.dropFrame = c.dropFrame;
        const Export written = exportProject(project);
        EXPECT_EQ(written.answer, AdlWriter::failed) << c.sampleRate;
        EXPECT_EQ(alerts, std::vector<std::string> { c.alert }) << c.sampleRate << " Hz, " << c.framesPerSecond;
        const std::vector<std::string> lines = linesOf(written.text);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.lastLine) << c.sampleRate << " Hz, " << c.framesPerSecond;
    }
}

TEST(AdlWriter, SupportedRatesNameTheSequence) {
    struct Case {
        float sampleRate;
        int framesPerSecond;
        bool dropFrame;
        const char* sampleRateLine;
        const char* frameRateLine;
        const char* startLine;
    };
    const Case cases[] = {
        { 44100.0F, 24, false, "\t\t(SEQ_SAMPLE_RATE)\t\tS44100", "\t\t(SEQ_FRAME_RATE)\t\t24",
          "\t\t(SEQ_DEST_START)\t\t00=00=01.12|0000" },
        { 88200.0F, 29, false, "\t\t(SEQ_SAMPLE_RATE)\t\tS88200", "\t\t(SEQ_FRAME_RATE)\t\t30",
          "\t\t(SEQ_DEST_START)\t\t00:00:01.15@0000" },
        { 96000.0F, 29, true, "\t\t(SEQ_SAMPLE_RATE)\t\tS96000", "\t\t(SEQ_FRAME_RATE)\t\t30",
          "\t\t(SEQ_DEST_START)\t\t00:00:01,15*0000" },
        { 48000.0F, 30, true, "\t\t(SEQ_SAMPLE_RATE)\t\tS48000", "\t\t(SEQ_FRAME_RATE)\t\t30",
          "\t\t(SEQ_DEST_START)\t\t00|00|01,15/0000" },
    };
    for (const Case& c : cases) {
        FakeInterchangeProject project;
        project.sampleRate = c.sampleRate;
        project.framesPerSecond = c.framesPerSecond;
        project.dropFrame = c.dropFrame;
        project.destinationStart = 1.5;
        const Export written = exportProject(project);
        EXPECT_EQ(written.answer, AdlWriter::succeeded);
        const std::vector<std::string> lines = section(linesOf(written.text), "SEQUENCE");
        ASSERT_EQ(lines.size(), 8U);
        EXPECT_EQ(lines[2], c.sampleRateLine);
        EXPECT_EQ(lines[3], c.frameRateLine);
        EXPECT_EQ(lines[7], c.startLine);
    }
}

// A value the list needs and cannot have ends the file before the section
// that needed it, with no alert.
TEST(AdlWriter, MissingValuesEndTheFileBeforeTheirSection) {
    struct Case {
        const char* operation;
        const char* lastLine;
    };
    const Case cases[] = {
        { "getTitle", "\t</VERSION>" },
        { "getBitDepth", "\t</PROJECT>" },
        { "getDestinationStart", "\t</PROJECT>" },
        { "getSampleRate", "\t</PROJECT>" },
        { "getFrameRate", "\t</PROJECT>" },
        { "getTrackCount", "\t</SEQUENCE>" },
        { "getTrackName", "\t</SEQUENCE>" },
        { "getEventList", "\t</TRACKLIST>" },
        { "rewind", "\t</TRACKLIST>" },
        { "getSource", "\t</TRACKLIST>" },
        { "getFilePath", "\t</TRACKLIST>" },
        { "getSourceOffset", "\t</TRACKLIST>" },
        { "getDestinationIn", "\t</TRACKLIST>" },
        { "getDestinationOut", "\t</TRACKLIST>" },
        { "isMuted", "\t</TRACKLIST>" },
        { "getFadeInLength", "\t</TRACKLIST>" },
        { "getFadeOutShape", "\t</TRACKLIST>" },
        { "getFadeOutGain", "\t</TRACKLIST>" },
        { "getClipCount", "\t</TRACKLIST>" },
        { "getClip", "\t</TRACKLIST>" },
        { "getUniqueId", "\t</TRACKLIST>" },
    };
    for (const Case& c : cases) {
        FakeInterchangeProject project;
        setUpSession(project);
        project.failing = { c.operation };
        const Export written = exportProject(project);
        EXPECT_EQ(written.answer, AdlWriter::failed) << c.operation;
        EXPECT_TRUE(alerts.empty()) << c.operation;
        const std::vector<std::string> lines = linesOf(written.text);
        ASSERT_FALSE(lines.empty()) << c.operation;
        EXPECT_EQ(lines.back(), c.lastLine) << c.operation;
    }
}

TEST(AdlWriter, OptionalValuesLeaveTheirLinesOut) {
    FakeInterchangeProject project;
    setUpSession(project);
    project.failing = { "getFileStart", "getSourceLength", "getGain", "hasFadeOut", "getCrossfadePartner" };
    const Export written = exportProject(project);
    EXPECT_EQ(written.answer, AdlWriter::succeeded);
    const std::vector<std::string> lines = linesOf(written.text);
    EXPECT_EQ(section(lines, "EVENT_LIST"),
              (std::vector<std::string> {
                  "\t\t(Entry)\t1\t(Cut)\tI\t1\t1\t1\t00.00.00.00/0000\t00.00.01.00/0000\t00.00.03.00/0000\tR",
                  "\t\t\t\t(Infade)\t00.00.00.12/0960\tLIN\t_ _ _",
                  "\t\t(Entry)\t2\t(Cut)\tI\t2\t1\t1\t00.00.01.12/0960\t00.00.02.12/0960\t00.00.05.00/0000\tM",
                  "\t\t(Entry)\t3\t(Cut)\tI\t1\t1\t2\t00.00.00.00/0960\t00.00.10.00/0000\t00.00.20.00/0000\tR",
              }));
    const std::vector<std::string> sources = section(lines, "SOURCE_INDEX");
    ASSERT_EQ(sources.size(), 3U);
    EXPECT_EQ(sources[0], "\t\t(Index)\t1\t(F)\t\"url:file://localhost/media/Audio/Take 1.wav\"\t"
                          "4F1C0A2B9D3E4F5A8B7C6D5E4F3A2B1C\t00.00.00.00/0000\t00.00.00.00/0000\t\"\"\t\"N\"");
}

TEST(AdlWriter, GainLinesInDecibels) {
    struct Case {
        double gain;
        const char* line;  // null: no gain line
    };
    const Case cases[] = {
        { 1.0, nullptr },
        { 1.0000001, nullptr },
        { 0.0, "\t\t\t\t(Gain)\t1\t-200.000" },
        { 1e-10, "\t\t\t\t(Gain)\t1\t-200.000" },
        { 0.1, "\t\t\t\t(Gain)\t1\t-20.000" },
        { 1.5, "\t\t\t\t(Gain)\t1\t3.522" },
    };
    for (const Case& c : cases) {
        FakeInterchangeProject project;
        project.sources = { { "/a/x.wav", "01" } };
        FakeEvent event;
        event.destinationOut = 1.0;
        event.gain = c.gain;
        project.tracks = { { "T", { event } } };
        const std::vector<std::string> events = section(linesOf(exportProject(project).text), "EVENT_LIST");
        ASSERT_EQ(events.size(), c.line ? 2U : 1U) << c.gain;
        if (c.line) {
            EXPECT_EQ(events[1], c.line);
        }
    }
}

TEST(AdlWriter, NamesCannotBreakTheirQuotesOrLines) {
    FakeInterchangeProject project;
    project.title = "Mix \"final\"\n(Entry)\t9";
    project.tracks = { { "Vox\r\nlead" } };
    const Export written = exportProject(project);
    EXPECT_EQ(written.answer, AdlWriter::succeeded);
    const std::vector<std::string> lines = linesOf(written.text);
    EXPECT_EQ(section(lines, "PROJECT")[0], "\t\t(PROJ_TITLE)\t\t\t\"Mix \x1b\"final\x1b\" (Entry) 9\"");
    EXPECT_EQ(section(lines, "TRACKLIST"), std::vector<std::string> { "\t\t(Track)\t1\t\"Vox  lead\"" });
}

// A stream that takes fewer bytes than it is given fails the export,
// wherever the file is cut.
TEST(AdlWriter, WriteFailuresOfTheStreamAreReported) {
    FakeInterchangeProject project;
    setUpSession(project);
    const std::size_t size = exportProject(project).text.size();
    ASSERT_GT(size, 0U);
    std::vector<char> buffer(size);
    for (std::size_t cut = 0; cut <= size; cut += cut < 200 || cut + 200 > size ? 1 : 37) {
        FMemoryStream stream(buffer.data(), static_cast<int>(cut));
        AdlWriter writer(&stream);
        EXPECT_EQ(writer.write(&project), cut == size ? AdlWriter::succeeded : AdlWriter::failed) << cut;
    }
}

TEST(AdlWriter, AFullDiskFailsTheExport) {
    FakeInterchangeProject project;
    setUpSession(project);
    FNPath path("/dev/full", FNPath::fileKind);
    FFileStream stream(&path, FFileStream::writeAccess);
    ASSERT_TRUE(stream.open(FFileStream::openExisting));
    AdlWriter writer(&stream);
    EXPECT_EQ(writer.write(&project), AdlWriter::failed);
    EXPECT_TRUE(stream.hasError());
}
