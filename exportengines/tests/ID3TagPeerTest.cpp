// Our ID3 tags against tools nobody here wrote: id3v2 writes tags we read and reads
// ours, python3-mutagen parses ours, and id3v2's genre list is ours.

#include "collect/FSharedHolder.h"
#include "exportengines/ID3Tag.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <strings.h>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

class ID3TagPeerTest : public testing::Test {
protected:
    std::unique_ptr<FFileStream> openFile(int access) {
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        auto stream = std::make_unique<FFileStream>(file.get(), access);
        EXPECT_TRUE(stream->open(FFileStream::openExisting));
        return stream;
    }
    void makeAudio() { std::ofstream(path, std::ios::binary) << std::string(1000, 'a'); }

    TemporaryFolder folder;
    std::string path { folder.file("song.mp3") };
};

TEST_F(ID3TagPeerTest, ReadsWhatId3v2Writes) {
    makeAudio();
    runCommand("id3v2 -1 -t 'Peer Title' -a 'Peer Artist' -A 'Peer Album' -y 1987 -c 'Peer comment' -T 9 -g 34 '" +
               path + "' 2>&1");
    auto stream = openFile(FFileStream::readAccess);
    ID3Tag tag;
    ASSERT_TRUE(tag.readFromStream(stream.get()));
    EXPECT_STREQ(tag.getTitle().getChars(), "Peer Title");
    EXPECT_STREQ(tag.getAuthor().getChars(), "Peer Artist");
    EXPECT_STREQ(tag.getAlbum().getChars(), "Peer Album");
    EXPECT_STREQ(tag.getComment().getChars(), "Peer comment");
    EXPECT_EQ(tag.getYear(), 1987);
    EXPECT_EQ(tag.getTrack(), 9);
    EXPECT_EQ(tag.getGenre(), 34);
}

TEST_F(ID3TagPeerTest, Id3v2AndMutagenReadWhatWeWrite) {
    makeAudio();
    ID3Tag tag;
    tag.setTitle("Our Title");
    tag.setAuthor("Our Artist");
    tag.setAlbum("Our Album");
    tag.setComment("abcdefghijklmnopqrstuvwxyz0123");
    tag.setYear(7);
    tag.setTrack(5);
    tag.setGenre(ID3Tag::genreNumber("Acid"));
    {
        auto stream = openFile(FFileStream::readAccess | FFileStream::writeAccess);
        ASSERT_TRUE(tag.writeToFile(stream.get()));
        ASSERT_TRUE(stream->close());
    }
    const std::string listed = runCommand("id3v2 -l '" + path + "' 2>&1");
    for (const char* expected : { "Title  : Our Title", "Artist: Our Artist", "Album  : Our Album", "Year:    7",
                                  "Genre: Acid (34)", "Comment: abcdefghijklmnopqrstuvwxyz01", "Track: 5" })
        EXPECT_NE(listed.find(expected), std::string::npos) << expected << " not in:\n" << listed;
    EXPECT_EQ(listed.find("0123"), std::string::npos) << listed;

    const std::string parsed =
        runCommand("/usr/bin/python3 -c \"import sys; from mutagen.id3 import ParseID3v1; "
                   "t = ParseID3v1(open(sys.argv[1], 'rb').read()[-128:]); "
                   "print('|'.join(str(t[k].text[0]) for k in ('TIT2', 'TPE1', 'TALB', 'COMM', 'TRCK', 'TCON')))\" '" +
                   path + "' 2>&1");
    EXPECT_EQ(parsed, "Our Title|Our Artist|Our Album|abcdefghijklmnopqrstuvwxyz01|5|34\n");
}

TEST_F(ID3TagPeerTest, TheGenreListIsId3v2s) {
    std::istringstream lines(runCommand("id3v2 -L 2>&1"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const auto colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        const int number = std::stoi(line.substr(0, colon));
        std::string name = line.substr(colon + 2);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        EXPECT_EQ(strcasecmp(ID3Tag::genreName(number), name.c_str()), 0) << number << ": " << name;
        ++count;
    }
    EXPECT_EQ(count, ID3Tag::genreCount);
}

}  // namespace
