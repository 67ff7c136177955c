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

// Version 1 texts are Latin-1 for every reader: a title Latin-1 holds is written in it and
// cut at 30 characters; one it cannot hold keeps its UTF-8, cut before the character that
// would not fit whole. mutagen reads the raw field bytes; our reader gives the text back.
TEST_F(ID3TagPeerTest, TitlesAreWrittenInLatin1WhereTheyFitAndCutOnACharacter) {
    struct Case {
        const char* title;
        const char* fieldHex;  // the 30-byte field up to its first zero, as mutagen's bytes
        const char* readBack;
    };
    const Case cases[] = {
        { "Plain title", "506c61696e207469746c65", "Plain title" },
        // 32 characters, of 38 UTF-8 bytes: the first 30 as Latin-1 bytes.
        { "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
          "e \xC3\xA0 la fa\xC3\xA7on de No\xC3\xABl!",
          "4372e86d65206272fb6ce96520e0206c61206661e76f6e206465204e6feb",
          "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
          "e \xC3\xA0 la fa\xC3\xA7on de No\xC3\xAB" },
        // Cyrillic, two bytes each: 16 characters' 32 bytes cut to 15 whole characters.
        { "\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x96\xD0\x97\xD0\x98\xD0\x99\xD0\x9A\xD0\x9B\xD0\x9C"
          "\xD0\x9D\xD0\x9E\xD0\x9F",
          "d090d091d092d093d094d095d096d097d098d099d09ad09bd09cd09dd09e",
          "\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x96\xD0\x97\xD0\x98\xD0\x99\xD0\x9A\xD0\x9B\xD0\x9C"
          "\xD0\x9D\xD0\x9E" },
        // A euro sign (three bytes) at bytes 29 to 31 does not fit: 28 bytes stay.
        { "abcdefghijklmnopqrstuvwxyz01\xE2\x82\xAC", "6162636465666768696a6b6c6d6e6f707172737475767778797a3031",
          "abcdefghijklmnopqrstuvwxyz01" },
        { "a\xE2\x82\xAC", "61e282ac", "a\xE2\x82\xAC" },
    };
    for (const Case& c : cases) {
        makeAudio();
        ID3Tag tag;
        tag.setTitle(c.title);
        {
            auto stream = openFile(FFileStream::readAccess | FFileStream::writeAccess);
            ASSERT_TRUE(tag.writeToFile(stream.get()));
            ASSERT_TRUE(stream->close());
        }
        const std::string field = runCommand("/usr/bin/python3 -c \"import sys; from mutagen.id3 import ParseID3v1; "
                                             "d = open(sys.argv[1], 'rb').read()[-128:]; ParseID3v1(d); "
                                             "print(d[3:33].split(b'\\\\x00')[0].hex())\" '" +
                                             path + "' 2>&1");
        EXPECT_EQ(field, std::string(c.fieldHex) + "\n") << c.title;
        ID3Tag read;
        auto stream = openFile(FFileStream::readAccess);
        ASSERT_TRUE(read.readFromStream(stream.get()));
        EXPECT_STREQ(read.getTitle().getChars(), c.readBack) << c.title;
    }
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
