// The entries a file selector offers, the names each shows, and the name a
// pick gives, over a folder of sox-made files with mixed-case extensions.

#include "gui/windows/UFileSelectorFilter.h"
#include "collect/FFileType.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const FFileType wave("Wave", "WAVE", "wav");
const FFileType aiff("AIFF", "AIFF", "aif", "aiff");

TEST(UFileSelectorFilter, TwoTypesOfferFourEntriesWithTheCombinedOneFirstForIndexMinusOne) {
    const UFileSelectorFilter filter(UFileSelectorFilter::openOne, { &wave, &aiff }, -1);
    ASSERT_EQ(filter.getCount(), 4);
    EXPECT_EQ(filter.getEntry(0).text, "Wave (.wav)");
    EXPECT_EQ(filter.getEntry(0).pattern, "*.wav");
    EXPECT_EQ(filter.getEntry(1).pattern, "*.aif;*.aiff");
    EXPECT_EQ(filter.getEntry(2).text, "All Types: (*.wav;*.aif;*.aiff)");
    EXPECT_EQ(filter.getEntry(2).pattern, "*.wav;*.aif;*.aiff");
    EXPECT_EQ(filter.getEntry(3).text, "Any Type (*.*)");
    EXPECT_EQ(filter.getDefaultIndex(), 2);
    EXPECT_EQ(filter.getType(1), &aiff);
    EXPECT_EQ(filter.getType(2), nullptr);
}

TEST(UFileSelectorFilter, OneTypeOffersItselfAndAnyType) {
    const UFileSelectorFilter filter(UFileSelectorFilter::openSeveral, { &wave }, -1);
    ASSERT_EQ(filter.getCount(), 2);
    EXPECT_EQ(filter.getEntry(1).pattern, "*.*");
    EXPECT_EQ(filter.getDefaultIndex(), -1);
    const UFileSelectorFilter saving(UFileSelectorFilter::save, { &wave, &aiff }, 0);
    EXPECT_EQ(saving.getCount(), 2) << "saving offers the types only, without alternates";
    EXPECT_EQ(saving.getEntry(1).pattern, "*.aif");
    EXPECT_EQ(UFileSelectorFilter(UFileSelectorFilter::chooseFolder, { &wave }, 0).getCount(), 0);
}

TEST(UFileSelectorFilter, OpeningKeepsThePickedNameAndSavingGivesTheTypesExtension) {
    const UFileSelectorFilter opening(UFileSelectorFilter::openOne, { &wave, &aiff }, 0);
    EXPECT_EQ(opening.pickedName(1, "x.aiff"), "x.aiff") << "the file on disk, not a name that may not exist";
    const UFileSelectorFilter saving(UFileSelectorFilter::save, { &wave, &aiff }, 0);
    struct Case {
        const char* typed;
        const char* saved;
    };
    const Case cases[] = { { "take", "take.aif" },
                           { "take.aiff", "take.aif" },
                           { "take.v2.wav", "take.v2.aif" },
                           { ".hidden", ".hidden.aif" },
                           { "x", "x.aif" } };
    for (const Case& c : cases) EXPECT_EQ(saving.pickedName(1, c.typed), c.saved) << c.typed;
    const std::string longName(400, 'n');
    EXPECT_EQ(saving.pickedName(0, longName).size(), 404u) << "names are not cut to a fixed buffer";
}

TEST(UFileSelectorFilterPeer, EntriesShowTheirFilesWhateverTheCaseOfTheExtension) {
    testsupport::TemporaryFolder folder;
    const std::string base = folder.getPath();
    for (const char* name : { "x.wav", "Y.WAV" }) {
        testsupport::runCommand("sox -n -r 8000 -c 1 " + base + "/" + name + " trim 0 0.01 2>&1");
    }
    testsupport::runCommand("sox -n -r 8000 -c 1 -t aiff " + base + "/z.aiff trim 0 0.01 2>&1");
    std::ofstream(base + "/notes.txt") << "text";
    testsupport::runCommand("ln -s " + base + "/x.wav " + base + "/link.wav");
    const std::vector<std::string> names = testsupport::namesIn(base);
    ASSERT_EQ(names.size(), 5u);
    const UFileSelectorFilter filter(UFileSelectorFilter::openOne, { &wave, &aiff }, -1);
    const auto shown = [&](int entry) {
        std::vector<std::string> listed;
        for (const std::string& name : names) {
            if (filter.matches(entry, name.c_str())) listed.push_back(name);
        }
        return listed;
    };
    EXPECT_EQ(shown(0), (std::vector<std::string> { "Y.WAV", "link.wav", "x.wav" }));
    EXPECT_EQ(shown(1), (std::vector<std::string> { "z.aiff" }));
    EXPECT_EQ(shown(2).size(), 4u);
    EXPECT_EQ(shown(3).size(), 5u);
}

}  // namespace
