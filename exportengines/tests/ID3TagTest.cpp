// The ID3 tag at the end of an MP3 file: the bytes it reads and writes, the 1.1 form's
// track byte, the genre popup's order and the defaults section.

#include "exportengines/ID3Tag.h"
#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <strings.h>

using testsupport::TemporaryFolder;

namespace {

using Bytes = std::vector<char>;

// A 128-byte tag with these fields; the comment field is given whole (30 bytes).
Bytes tagBytes(const std::string& title, const std::string& year, const std::string& comment30, int genre) {
    Bytes bytes(ID3Tag::tagSize, 0);
    std::memcpy(bytes.data(), "TAG", 3);
    std::memcpy(bytes.data() + 3, title.data(), std::min<size_t>(title.size(), 30));
    std::memcpy(bytes.data() + 93, year.data(), std::min<size_t>(year.size(), 4));
    std::memcpy(bytes.data() + 97, comment30.data(), std::min<size_t>(comment30.size(), 30));
    bytes[127] = static_cast<char>(genre);
    return bytes;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class ID3TagTest : public testing::Test {
protected:
    void SetUp() override { FDefaultPool::getGlobal()->clear(); }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }

    // The file holding these bytes, opened for reading and writing.
    std::unique_ptr<FFileStream> openWith(const Bytes& bytes) {
        writeFile(path, bytes);
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        auto stream = std::make_unique<FFileStream>(file.get(), FFileStream::readAccess | FFileStream::writeAccess);
        EXPECT_TRUE(stream->open(FFileStream::openExisting));
        return stream;
    }

    TemporaryFolder folder;
    std::string path { folder.file("song.mp3") };
};

struct ReadCase {
    const char* name;
    std::string year;
    std::string comment30;
    int expectedYear;
    std::string expectedComment;
    int expectedTrack;
};

TEST_F(ID3TagTest, ReadsTheFieldsWithTheOnePointOneRuleAndAScannedYear) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    std::string tracked = thirty;
    tracked[28] = '\0';
    tracked[29] = '\x05';
    std::string zeroWithoutTrack = thirty;
    zeroWithoutTrack[28] = '\0';
    zeroWithoutTrack[29] = '\0';
    std::string trackWithoutZero = thirty;
    trackWithoutZero[29] = '\x05';
    const ReadCase cases[] {
        { "thirty characters, no track", "1999", thirty, 1999, thirty, 0 },
        { "byte 28 zero and byte 29 set: 1.1", "2004", tracked, 2004, thirty.substr(0, 28), 5 },
        { "both zero: 1.0", "2004", zeroWithoutTrack, 2004, thirty.substr(0, 28), 0 },
        { "byte 29 set without zero: 1.0", "2004", trackWithoutZero, 2004, trackWithoutZero, 0 },
        { "blank-padded year", "   7", "x", 7, "x", 0 },
        { "digits then a letter", "19x9", "x", 19, "x", 0 },
        { "no digits", "abcd", "x", 0, "x", 0 },
        { "empty year", "", "x", 0, "x", 0 },
    };
    for (const ReadCase& each : cases) {
        SCOPED_TRACE(each.name);
        Bytes file(300, 'z');
        const Bytes tag = tagBytes(thirty, each.year, each.comment30, 34);
        file.insert(file.end(), tag.begin(), tag.end());
        auto stream = openWith(file);
        ID3Tag read;
        ASSERT_TRUE(read.readFromStream(stream.get()));
        EXPECT_STREQ(read.getTitle().getChars(), thirty.c_str());
        EXPECT_EQ(read.getYear(), each.expectedYear);
        EXPECT_STREQ(read.getComment().getChars(), each.expectedComment.c_str());
        EXPECT_EQ(read.getTrack(), each.expectedTrack);
        EXPECT_EQ(read.getGenre(), 34);
    }
}

TEST_F(ID3TagTest, AStreamWithoutATagLeavesTheFields) {
    const Bytes noMark = [] {
        Bytes bytes = tagBytes("Other", "1980", "c", 3);
        bytes[0] = 'X';
        return bytes;
    }();
    const Bytes cases[] { Bytes(127, 'T'), noMark, Bytes(4000, 0) };
    for (const Bytes& bytes : cases) {
        auto stream = openWith(bytes);
        ID3Tag tag;
        tag.setTitle("Kept");
        tag.setYear(1971);
        EXPECT_FALSE(tag.readFromStream(stream.get()));
        EXPECT_STREQ(tag.getTitle().getChars(), "Kept");
        EXPECT_EQ(tag.getYear(), 1971);
    }
}

struct WriteCase {
    const char* name;
    std::string title;
    std::int32_t year;
    std::string comment;
    int track;
    // Bytes 3-32, 93-96 and 97-126 of the tag written.
    std::string titleField;
    std::string yearField;
    std::string commentField;
};

std::string padded(std::string text, size_t size) {
    text.resize(size, '\0');
    return text;
}

TEST_F(ID3TagTest, WritesFieldsCutToTheirSizeTheYearInFourCharactersAndTheTrackOverTheComment) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    const WriteCase cases[] {
        { "short texts", "Song", 1999, "Nice", 0, padded("Song", 30), "1999", padded("Nice", 30) },
        { "thirty characters fill the field without a zero", thirty, 2001, thirty, 0, thirty, "2001", thirty },
        { "longer texts are cut", thirty + "XYZ", 2001, thirty + "XYZ", 0, thirty, "2001", thirty },
        { "a five-digit year keeps its first four", "t", 12345, "", 0, padded("t", 30), "1234", padded("", 30) },
        { "a one-digit year is right-aligned", "t", 7, "", 0, padded("t", 30), "   7", padded("", 30) },
        { "track 5 keeps 28 comment characters", "t", 2000, thirty, 5, padded("t", 30), "2000",
          thirty.substr(0, 28) + std::string("\0\x05", 2) },
    };
    for (const WriteCase& each : cases) {
        SCOPED_TRACE(each.name);
        ID3Tag tag;
        tag.setTitle(each.title.c_str());
        tag.setYear(each.year);
        tag.setComment(each.comment.c_str());
        tag.setTrack(each.track);
        tag.setGenre(17);
        auto stream = openWith({});
        ASSERT_TRUE(tag.writeToStream(stream.get(), 1));
        ASSERT_TRUE(stream->close());
        const Bytes bytes = readFile(path);
        ASSERT_EQ(bytes.size(), 128U);
        EXPECT_EQ(std::string(bytes.data(), 3), "TAG");
        EXPECT_EQ(std::string(bytes.data() + 3, 30), each.titleField);
        EXPECT_EQ(std::string(bytes.data() + 93, 4), each.yearField);
        EXPECT_EQ(std::string(bytes.data() + 97, 30), each.commentField);
        EXPECT_EQ(bytes[127], 17);
    }
}

TEST_F(ID3TagTest, ATagWrittenReadsBackEqual) {
    ID3Tag written;
    written.setTitle("Title");
    written.setAuthor("Author");
    written.setAlbum("Album");
    written.setComment("Comment");
    written.setYear(7);
    written.setGenre(80);
    written.setTrack(12);
    auto stream = openWith(Bytes(50, 'a'));
    ASSERT_TRUE(written.writeToFile(stream.get()));
    ID3Tag read;
    ASSERT_TRUE(read.readFromStream(stream.get()));
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.getYear(), 7);
}

TEST_F(ID3TagTest, NoVersionTwoAndNoNullStream) {
    ID3Tag tag;
    auto stream = openWith({});
    EXPECT_FALSE(tag.writeToStream(stream.get(), 2));
    EXPECT_FALSE(tag.writeToStream(nullptr, 1));
    EXPECT_EQ(stream->getSize(), 0);
}

TEST_F(ID3TagTest, ASecondWriteReplacesTheTagAndRemovingCutsIt) {
    const Bytes audio(1000, 'a');
    auto stream = openWith(audio);
    ID3Tag tag;
    tag.setTitle("First");
    ASSERT_TRUE(tag.writeToFile(stream.get()));
    tag.setTitle("Second");
    ASSERT_TRUE(tag.writeToFile(stream.get()));
    EXPECT_EQ(stream->getSize(), 1128);
    ID3Tag read;
    ASSERT_TRUE(read.readFromStream(stream.get()));
    EXPECT_STREQ(read.getTitle().getChars(), "Second");

    EXPECT_TRUE(tag.removeFromFile(stream.get()));
    EXPECT_EQ(stream->getSize(), 1000);
    EXPECT_FALSE(tag.removeFromFile(stream.get()));
    ASSERT_TRUE(stream->close());
    EXPECT_EQ(readFile(path), audio);
}

TEST_F(ID3TagTest, TheGenrePopupPositionGoesThroughTheName) {
    const int acid = ID3Tag::genreNumber("Acid");
    ASSERT_EQ(acid, 34);
    const int position = ID3Tag::listIndexFromGenre(acid);
    EXPECT_NE(position, 34);
    EXPECT_NE(ID3Tag::genreFromListIndex(34), 34);
    EXPECT_EQ(ID3Tag::genreFromListIndex(position), 34);

    ID3Tag tag;
    UIntValue popup(0, ID3Tag::genreCount - 1);
    popup.setValue(position);
    popup.setTag(ID3Tag::genreTag);
    tag.update(&popup, 0);
    EXPECT_EQ(tag.getGenre(), 34);

    // The popup lists the names in alphabetical order.
    for (int i = 1; i < ID3Tag::genreCount; ++i)
        EXPECT_LT(strcasecmp(ID3Tag::genreName(ID3Tag::genreFromListIndex(i - 1)),
                             ID3Tag::genreName(ID3Tag::genreFromListIndex(i))),
                  0);
}

TEST_F(ID3TagTest, TheGenreListHasItsEndsAndNothingBeyond) {
    EXPECT_STREQ(ID3Tag::genreName(0), "Blues");
    EXPECT_STREQ(ID3Tag::genreName(79), "Hard Rock");
    EXPECT_STREQ(ID3Tag::genreName(147), "SynthPop");
    EXPECT_STREQ(ID3Tag::genreName(148), "");
    EXPECT_STREQ(ID3Tag::genreName(-1), "");
    EXPECT_EQ(ID3Tag::genreNumber(""), -1);
    EXPECT_EQ(ID3Tag::genreNumber("Polka Dots"), -1);
    EXPECT_EQ(ID3Tag::genreNumber("SynthPop"), 147);
}

TEST_F(ID3TagTest, TheEditorsValuesReachTheFields) {
    ID3Tag tag;
    UStringValue title("Edited Title");
    title.setTag(ID3Tag::titleTag);
    UStringValue comment("Edited Comment");
    comment.setTag(ID3Tag::commentTag);
    UIntValue year(0, ID3Tag::maxEditedYear);
    year.setValue(1984);
    year.setTag(ID3Tag::yearTag);
    UValue insert;
    insert.setValue(0);
    insert.setTag(ID3Tag::insertTag);
    for (UValue* value : std::array<UValue*, 4> { &title, &comment, &year, &insert }) tag.update(value, 0);
    EXPECT_STREQ(tag.getTitle().getChars(), "Edited Title");
    EXPECT_STREQ(tag.getComment().getChars(), "Edited Comment");
    EXPECT_EQ(tag.getYear(), 1984);
    EXPECT_FALSE(tag.isInserted());
}

TEST_F(ID3TagTest, AnEmptySectionGetsTheInitialValuesOnceAndTheyLoad) {
    FDefaults* section = FDefaultPool::getGlobal()->getSection(ID3Tag::defaultsSection, 0);
    ASSERT_TRUE(ID3Tag::initializeDefaults(section, 2031));
    EXPECT_STREQ(section->getString(ID3Tag::copyrightKey), "The Copyright");
    section->setInt(ID3Tag::yearKey, 1999);
    EXPECT_FALSE(ID3Tag::initializeDefaults(section, 2031));

    ID3Tag tag;
    tag.loadDefaults();
    EXPECT_STREQ(tag.getTitle().getChars(), "The Title");
    EXPECT_STREQ(tag.getAuthor().getChars(), "The Author");
    EXPECT_STREQ(tag.getAlbum().getChars(), "Album");
    EXPECT_STREQ(tag.getComment().getChars(), "Comment");
    EXPECT_EQ(tag.getYear(), 1999);
    EXPECT_TRUE(tag.isInserted());

    tag.setAlbum("Stored");
    tag.setInserted(false);
    tag.storeDefaults();
    ID3Tag other;
    other.loadDefaults();
    EXPECT_STREQ(other.getAlbum().getChars(), "Stored");
    EXPECT_FALSE(other.isInserted());
}

TEST_F(ID3TagTest, TheStartUpHookStartsTheYearOnTheCurrentOne) {
    ASSERT_TRUE(ID3Tag::registerDefaults());
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    ID3Tag tag;
    tag.loadDefaults();
    EXPECT_EQ(tag.getYear(), local.tm_year + 1900);
    EXPECT_EQ(tag.getGenre(), 0);
    EXPECT_TRUE(tag.isInserted());
}

}  // namespace
