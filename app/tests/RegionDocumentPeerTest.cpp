// Copies in the project window of the real program reach other programs as region documents:
// the sox tone imported on a track is split near 1 s (two events, both selected) and copied, then
// a range from half a second before the cut to half a second after it is copied. Each time xclip reads the clipboard as text,
// xmllint accepts the document, and python reads one region per event whose file frames are the
// events' own (their offsets and lengths in the project), cut to the range for the range.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// Each region on one line: "<start> <end> <frames of its file>".
const char* regionsScript = "import sys, subprocess, xml.etree.ElementTree as E\n"
                            "for r in E.parse(sys.argv[1]).getroot().findall('region'):\n"
                            "    name = r.findtext('filename')\n"
                            "    frames = subprocess.run(['soxi', '-s', name], capture_output=True, text=True).stdout\n"
                            "    print(r.findtext('start'), r.findtext('end'), frames.strip())\n";

class RegionDocumentPeerTest : public peer::AudioRoadTest {
protected:
    static constexpr long rate { testsupport::JackServer::rate };
    static constexpr long toneFrames { 2 * rate };
    static constexpr int laneMiddle { (laneTop + laneBottom) / 2 };

    // The clipboard as text once it is a document other than the last one, checked by xmllint,
    // as python reads its regions.
    std::string pastedRegions(const std::string& name) {
        const std::string document = temporary.file(name);
        std::string text;
        peer::waitUntil([&] {
            text = runCommand("timeout 20 xclip -o -selection clipboard 2>/dev/null");
            return text.rfind("<?xml", 0) == 0 && text != lastDocument;
        });
        lastDocument = text;
        std::ofstream(document, std::ios::binary) << text;
        EXPECT_EQ(runCommand("xmllint --noout '" + document + "' 2>&1; echo $?"), "0\n") << text;
        std::ofstream(temporary.file("regions.py")) << regionsScript;
        return runCommand("timeout 60 python3 '" + temporary.file("regions.py") + "' '" + document + "' 2>&1");
    }
    void key(const std::string& keys) {
        runCommand("xdotool mousemove " + at(300) + " sleep 0.3 key " + keys + " sleep 0.5");
    }
    std::string at(int column) const {
        return std::to_string(left + laneLeft + column) + " " + std::to_string(top + laneMiddle);
    }
    static std::string region(long first, long last) {
        return std::to_string(first) + " " + std::to_string(last) + " " + std::to_string(toneFrames) + "\n";
    }

    std::string lastDocument;
    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(RegionDocumentPeerTest, CopiedEventsAndACopiedRangeAreRegionDocumentsOfTheirFrames) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("tone.wav")) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); }));
    // The split tool near 1 s (20 columns a second): two events, both left selected.
    key("3");
    runCommand("xdotool mousemove " + at(20) + " sleep 0.3 click 1 sleep 0.5");
    key("1");
    keep("region-document-split.png");
    key("ctrl+c");
    const std::string events = pastedRegions("events.xml");
    // The cut lies where the split tool put it, within a column (a twentieth of a second) of 1 s.
    long cut = 0;
    ASSERT_EQ(std::sscanf(events.c_str(), "0 %ld", &cut), 1) << events;
    ++cut;
    EXPECT_LE(std::labs(cut - rate), rate / 20) << events;
    EXPECT_EQ(events, region(0, cut - 1) + region(cut, toneFrames - 1)) << "the two events' frames";

    // The range tool from half a second before the cut to half a second after it.
    key("2");
    runCommand("xdotool mousemove " + at(10) + " sleep 0.3 mousedown 1 sleep 0.2 mousemove " + at(20) +
               " sleep 0.2 mousemove " + at(30) + " sleep 0.3 mouseup 1 sleep 0.5");
    keep("region-document-range.png");
    key("ctrl+c");
    EXPECT_EQ(pastedRegions("range.xml"), region(cut - rate / 2, cut - 1) + region(cut, cut + rate / 2 - 1))
        << "the events cut to the range";
    quit(program);
}
