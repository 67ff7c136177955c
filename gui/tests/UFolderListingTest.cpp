// What the file dialog lists of a folder and how it sorts it, over files whose sizes and
// dates `truncate` and `touch` set; and how it reads a typed path.

#include "gui/windows/UFolderListing.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class FolderListingTest : public testing::Test {
protected:
    void SetUp() override {
        // Name order, size order and date order all differ.
        const std::string at = "cd '" + folder.getPath() + "' && ";
        ASSERT_EQ(testsupport::runCommand(at +
                                          "mkdir Zeta Alpha && truncate -s 5000 b.wav && truncate -s 10 c.aif && "
                                          "truncate -s 3000000 a.wav && touch -d '2024-03-01 10:00' a.wav && "
                                          "touch -d '2022-01-01 09:30' b.wav && touch -d '2023-06-15 12:00' c.aif && "
                                          "touch -d '2021-01-01' Zeta && touch -d '2025-01-01' Alpha && echo made"),
                  "made\n");
        listing.clear();
        for (const char* name : { "c.aif", "Zeta", "a.wav", "Alpha", "b.wav" })
            listing.add(folder.getPath(), name, name[0] == 'Z' || name[0] == 'A');
    }

    testsupport::TemporaryFolder folder;
    UFolderListing listing;
};

TEST_F(FolderListingTest, EachColumnSortsBothWaysWithTheWayUpAndTheFoldersFirst) {
    struct Case {
        int column;
        bool descending;
        Names names;
    };
    const Case cases[] {
        { UFolderListing::nameColumn, false, { "..", "Alpha", "Zeta", "a.wav", "b.wav", "c.aif" } },
        { UFolderListing::nameColumn, true, { "..", "Zeta", "Alpha", "c.aif", "b.wav", "a.wav" } },
        { UFolderListing::sizeColumn, false, { "..", "Alpha", "Zeta", "c.aif", "b.wav", "a.wav" } },
        { UFolderListing::sizeColumn, true, { "..", "Zeta", "Alpha", "a.wav", "b.wav", "c.aif" } },
        { UFolderListing::typeColumn, false, { "..", "Alpha", "Zeta", "c.aif", "a.wav", "b.wav" } },
        { UFolderListing::dateColumn, false, { "..", "Zeta", "Alpha", "b.wav", "c.aif", "a.wav" } },
        { UFolderListing::dateColumn, true, { "..", "Alpha", "Zeta", "a.wav", "c.aif", "b.wav" } },
    };
    for (const Case& c : cases) {
        listing.sortBy(c.column, c.descending);
        EXPECT_EQ(listing.names(), c.names) << "column " << c.column << (c.descending ? " descending" : "");
    }
    EXPECT_EQ(listing.rowOf("c.aif"), 4) << "in the last order";
    EXPECT_EQ(listing.rowOf("missing"), -1);
}

TEST_F(FolderListingTest, TheCellsShowSizeKindAndTheLocalDate) {
    listing.sortBy(UFolderListing::nameColumn, false);
    const auto cells = [&](const char* name) {
        const UFolderListing::Entry& entry = listing.getEntries()[static_cast<std::size_t>(listing.rowOf(name))];
        Names texts;
        for (int column = 0; column < UFolderListing::columnCount; ++column)
            texts.push_back(UFolderListing::cellText(entry, column));
        return texts;
    };
    EXPECT_EQ(cells("a.wav"), (Names { "a.wav", "2.9 MB", "WAV File", "2024-03-01 10:00" }));
    EXPECT_EQ(cells("b.wav"), (Names { "b.wav", "5 KB", "WAV File", "2022-01-01 09:30" }));
    EXPECT_EQ(cells("c.aif"), (Names { "c.aif", "10 bytes", "AIF File", "2023-06-15 12:00" }));
    EXPECT_EQ(cells("Zeta")[1], "") << "a folder shows no size";
    EXPECT_EQ(cells("Zeta")[2], "Folder");
    EXPECT_EQ(cells(".."), (Names { "..", "", "", "" }));
}

TEST(UFolderListing, ATypedPathIsReadAsADesktopDialogReadsIt) {
    struct Case {
        const char* typed;
        bool isPath;
        const char* full;
    };
    const Case cases[] {
        { "~", true, "/home/user" },
        { "~/Songs/", true, "/home/user/Songs" },
        { "~/Songs/../Takes/a.wav", true, "/home/user/Takes/a.wav" },
        { "/srv/audio//mix.wav", true, "/srv/audio/mix.wav" },
        { "Takes/a.wav", true, "/work/song/Takes/a.wav" },
        { "../other", true, "/work/other" },
        { "~draft.wav", false, "/work/song/~draft.wav" },
        { "mix.wav", false, "/work/song/mix.wav" },
        { "\"a/b\" \"c\"", false, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UFolderListing::isTypedPath(c.typed), c.isPath) << c.typed;
        if (*c.full) {
            EXPECT_EQ(UFolderListing::resolveTyped("/work/song", c.typed, "/home/user"), c.full) << c.typed;
        }
    }
}

TEST(UFolderListing, TheLookInChainClimbsToTheRootAndUpStopsThere) {
    EXPECT_EQ(UFolderListing::chainOf("/home/user/Songs/"), (Names { "/home/user/Songs", "/home/user", "/home", "/" }));
    EXPECT_EQ(UFolderListing::chainOf("/"), (Names { "/" }));
    EXPECT_EQ(UFolderListing::parentOf("/home/user"), "/home");
    EXPECT_EQ(UFolderListing::parentOf("/home"), "/");
    EXPECT_EQ(UFolderListing::parentOf("/"), "/");
}

}  // namespace
