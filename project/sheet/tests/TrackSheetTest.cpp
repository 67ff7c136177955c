// The track sheet's rows: audio tracks as columns, a row per time at which an
// audible stretch starts or ends, overlaps cut as playback cuts them, short
// events' ends hidden on demand, and rebuilds when the project or the time
// format changes.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "project/sheet/PTrackSheet.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double rate { 44100.0 };

// The client's side: how often the sheet said it changed.
class Client : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        if (message == PTrackSheet::changedCode) ++updates;
    }
    int updates { 0 };
};

class TrackSheetTest : public ::testing::Test {
protected:
    void SetUp() override { root->setSampleRate(static_cast<float>(rate)); }

    MAudioTrackFolder* addTrack(MListNode* list = nullptr) {
        auto* folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        (list ? list : static_cast<MListNode*>(root->getNode()))->insertEvent(folder);
        return folder;
    }
    static MAudioEvent* place(MAudioTrackFolder* track, double start, double length, int level = 0) {
        auto* event = new MAudioEvent();
        event->setStart(start);
        event->setLength(length);  // in the track list's seconds
        event->setLevel(level);
        static_cast<MListNode*>(track->getAudioTrackEvent()->getNode())->insertEvent(event);
        return event;
    }
    // Each row as its text and its marks: per column "-" empty, "S" start,
    // "R" running, "E" end, "s" short start.
    std::vector<std::string> layout() const {
        std::vector<std::string> lines;
        for (int at = 0; at < sheet->getRowCount(); ++at) {
            PTrackSheetRow* row = sheet->getRowAt(at);
            std::string line = std::string(row->getTimeText().getChars()) + " ";
            for (int column = 0; column < sheet->getColumnCount(); ++column) {
                const PTrackSheetRow::Cell& cell = row->cellAt(column);
                line += cell.event ? "SREs"[cell.kind] : '-';
            }
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::string> marks() const {
        std::vector<std::string> result;
        for (const std::string& line : layout()) result.push_back(line.substr(line.rfind(' ') + 1));
        return result;
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MEditContext> editContext { new MEditContext(root.get()) };
    Client client;
    std::unique_ptr<PTrackSheet> sheet { std::make_unique<PTrackSheet>(root.get(), editContext.get(), &client) };
};

}  // namespace

TEST_F(TrackSheetTest, AProjectWithoutAudioTracksHasNoRows) {
    EXPECT_TRUE(sheet->getFlags() & PTrackSheet::dirtyFlag);
    sheet->rebuildIfDirty();
    EXPECT_EQ(sheet->getColumnCount(), 0);
    EXPECT_EQ(sheet->getRowCount(), 0);
    EXPECT_FALSE(sheet->getFlags() & PTrackSheet::dirtyFlag);
    EXPECT_TRUE(sheet->setEndTimeThreshold(true, 1.0));
    EXPECT_EQ(sheet->getRowCount(), 0);
}

TEST_F(TrackSheetTest, RowsFollowTheMarksOfEachTrack) {
    struct Event {
        int track;
        double start;
        double length;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> marks;
    };
    const Case cases[] {
        { "a shared start row", { { 0, 1.0, 2.0 }, { 1, 1.0, 1.0 } }, { "SS", "RE", "E-" } },
        { "an end and a start at one time on one track, the end first",
          { { 0, 1.0, 1.0 }, { 0, 2.0, 1.0 } },
          { "S-", "E-", "S-", "E-" } },
        { "a start and an end of one text", { { 0, 1.0, 0.0001 }, { 1, 0.0, 3.0 } }, { "-S", "SR", "ER", "-E" } },
        { "an overlap cut as playback cuts it",
          { { 0, 0.0, 4.0 }, { 0, 1.0, 1.0 } },
          { "S-", "E-", "S-", "E-", "S-", "E-" } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        sheet.reset();
        root.reset(new MRoot("Song"));
        root->setSampleRate(static_cast<float>(rate));
        sheet = std::make_unique<PTrackSheet>(root.get(), nullptr, nullptr);
        std::vector<MAudioTrackFolder*> tracks { addTrack(), addTrack() };
        for (const Event& event : each.events) place(tracks[event.track], event.start, event.length);
        sheet->rebuild();
        EXPECT_EQ(sheet->getColumnCount(), 2);
        EXPECT_EQ(marks(), each.marks);
    }
}

TEST_F(TrackSheetTest, FoldersAreWalkedInOrder) {
    MAudioTrackFolder* first = addTrack();
    MAudioTrackFolder* inner = addTrack(static_cast<MListNode*>(first->getNode()));
    MAudioTrackFolder* last = addTrack();
    place(last, 0.0, 1.0);
    place(inner, 2.0, 1.0);
    place(first, 4.0, 1.0);
    sheet->rebuild();
    EXPECT_EQ(sheet->getColumnCount(), 3);
    EXPECT_EQ(marks(), (std::vector<std::string> { "--S", "--E", "-S-", "-E-", "S--", "E--" }));
}

TEST_F(TrackSheetTest, ShortEndsAreHiddenAndRestoredByARebuild) {
    MAudioTrackFolder* track = addTrack();
    MAudioTrackFolder* other = addTrack();
    place(track, 1.0, 0.5);
    place(other, 0.0, 3.0);
    sheet->rebuild();
    const std::vector<std::string> whole { "-S", "SR", "ER", "-E" };
    ASSERT_EQ(marks(), whole);
    EXPECT_TRUE(sheet->setEndTimeThreshold(true, 1.0));
    EXPECT_EQ(marks(), (std::vector<std::string> { "-S", "sR", "-E" }));
    EXPECT_FALSE(sheet->setEndTimeThreshold(true, 1.0));
    EXPECT_TRUE(sheet->setEndTimeThreshold(false, 1.0));
    EXPECT_EQ(marks(), whole);
}

TEST_F(TrackSheetTest, BadThresholdsTakeTheDefault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double bad : { -0.5, nan, infinity }) EXPECT_EQ(PTrackSheet::checkedThreshold(bad), 1.0);
    EXPECT_EQ(PTrackSheet::checkedThreshold(0.0), 0.0);
    EXPECT_EQ(PTrackSheet::checkedThreshold(2.5), 2.5);
    EXPECT_TRUE(sheet->setEndTimeThreshold(true, nan));
    EXPECT_EQ(sheet->getEndTimeThreshold(), 1.0);
}

TEST_F(TrackSheetTest, AFormatChangeRebuildsInTimeOrder) {
    MAudioTrackFolder* track = addTrack();
    place(track, 44100.0 / rate, 1.0);  // 44100 to 88200 samples
    place(track, 100000.0 / rate, 1.0);  // 100000 to 144100
    place(track, 0.5, 0.1);
    sheet->rebuildIfDirty();
    const int before = client.updates;
    editContext->setTimeDomain(TTimeDomain(TTimeDomain::samples, rate));
    editContext->changed(0);
    EXPECT_TRUE(sheet->getFlags() & PTrackSheet::dirtyFlag);
    EXPECT_GT(client.updates, before);
    sheet->rebuildIfDirty();
    std::vector<std::string> lines = layout();
    ASSERT_EQ(lines.size(), 6U);
    std::vector<double> seconds;
    for (int at = 0; at < sheet->getRowCount(); ++at) seconds.push_back(sheet->getRowAt(at)->getSeconds());
    EXPECT_TRUE(std::is_sorted(seconds.begin(), seconds.end()));
    EXPECT_NE(lines[2].find("44100"), std::string::npos) << lines[2];
    EXPECT_NE(lines[4].find("100000"), std::string::npos) << lines[4];
}

TEST_F(TrackSheetTest, AProjectChangeMakesTheSheetDirty) {
    sheet->rebuildIfDirty();
    place(addTrack(), 0.0, 1.0);
    root->changed(0);
    EXPECT_TRUE(sheet->getFlags() & PTrackSheet::dirtyFlag);
    sheet->rebuildIfDirty();
    EXPECT_EQ(sheet->getRowCount(), 2);
}

TEST(TrackSheetRowTest, CellsGrowOnDemand) {
    PTrackSheetRow row("1", 1);
    EXPECT_EQ(row.getCellCount(), 1);
    EXPECT_EQ(row.cellAt(3).event, nullptr);
    EXPECT_EQ(row.getCellCount(), 4);
    row.setLength(2.0, -1);
    EXPECT_EQ(row.cellAt(0).length, 2.0);
    EXPECT_TRUE(row.isKindOf("CmObject"));
}
