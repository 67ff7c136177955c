// The class-table archive: the bytes of the header and the records, two
// passes that agree, references by index, and a reader that always ends right
// behind a record whatever the object read of it.

#include "collect/FTableArchive.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FReadStream.h"
#include "collect/FSharedHolder.h"
#include "collect/tests/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One number and one text.
class TabLeaf : public FShared {
    TARVEX_CLASS(TabLeaf)
    TabLeaf() { ++made; }
    static inline int made = 0;
    bool readFrom(FArchive* archive) override {
        seenVersion = archive->getVersion();
        return archive->getStream()->readInt32(value) && archive->readText(label);
    }
    bool writeTo(FArchive* archive) const override {
        return archive->getStream()->writeInt32(value) && archive->writeText(label);
    }
    std::int32_t value { 0 };
    CmText label;
    int seenVersion { -1 };
};

// Stored like a leaf; its name is changed in the bytes to one nobody knows.
class TabOther : public TabLeaf {
    TARVEX_CLASS(TabOther)
};

// Two children, then a number.
class TabPair : public FShared {
    TARVEX_CLASS(TabPair)
    ~TabPair() override {
        if (first) first->release();
        if (second) second->release();
    }
    bool readFrom(FArchive* archive) override {
        first = archive->readObject(nullptr, true);
        second = archive->readObject(nullptr, true);
        return archive->getStream()->readInt32(tail);
    }
    bool writeTo(FArchive* archive) const override {
        return archive->writeObject(first, true) && archive->writeObject(second, true) &&
               archive->getStream()->writeInt32(tail);
    }
    CmObject* first { nullptr };
    CmObject* second { nullptr };
    std::int32_t tail { 0 };
};

// Writes three numbers; `wanted` says how many it reads back (more than
// three reaches past its record).
class TabCount : public FShared {
    TARVEX_CLASS(TabCount)
    bool readFrom(FArchive* archive) override {
        for (int i = 0; i < wanted; ++i) archive->getStream()->readInt32(read[i]);
        return !refuse;
    }
    bool writeTo(FArchive* archive) const override {
        for (std::int32_t v : { 11, 12, 13 }) archive->getStream()->writeInt32(v);
        return !refuseWrite;
    }
    static inline int wanted = 3;
    static inline bool refuse = false;
    bool refuseWrite { false };
    std::int32_t read[5] {};
};

// A plain object: one owner, no reference count.
class TabPlain : public CmObject {
    TARVEX_CLASS(TabPlain)
};

FSharedHolder<TabLeaf> leaf(int value, const char* label) {
    FSharedHolder<TabLeaf> made(new TabLeaf);
    made->value = value;
    made->label = label;
    return made;
}

FSharedHolder<TabPair> pair(CmObject* first, CmObject* second, int tail) {
    FSharedHolder<TabPair> made(new TabPair);
    if (first) first->retain();
    if (second) second->retain();
    made->first = first;
    made->second = second;
    made->tail = tail;
    return made;
}

using Bytes = ArchiveBytes;

void load(FMemoryStream& stream, const std::string& bytes) {
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
}

std::string written(const CmObject* object) {
    FMemoryStream stream;
    stream.swap = 1;
    FTableArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeSharedObject(object));
    return contentsOf(stream);
}

class TableArchive : public ::testing::Test {
protected:
    void SetUp() override {
        TabCount::wanted = 3;
        TabCount::refuse = false;
    }
};

}  // namespace

TARVEX_DEFINE_CLASS(TabLeaf, FShared, 2)
TARVEX_DEFINE_CLASS(TabOther, TabLeaf, 0)
TARVEX_DEFINE_CLASS(TabPair, FShared, 1)
TARVEX_DEFINE_CLASS(TabCount, FShared, 0)
TARVEX_DEFINE_CLASS(TabPlain, CmObject, 0)

// The header lists the classes in the order met, each with the length of its
// first object; the object reached twice has one full record and then a
// reference to its index (the pair is 0, the leaf 1).
TEST_F(TableArchive, WritesTheHeaderAndRecordsByteForByte) {
    const auto shared = leaf(7, "ab");
    const auto top = pair(shared.get(), shared.get(), 99);
    const std::string bytes = written(top.get());

    Bytes leafContents;
    leafContents.i32(7).text("ab");
    Bytes pairContents;
    pairContents.i16(1).i32(leafContents.size()).add(leafContents).i16(0xFFFF).i32(1).i32(99);
    Bytes records;
    records.i16(0).i32(pairContents.size()).add(pairContents);
    Bytes classes;
    classes.i32(2).text("TabPair").i32(pairContents.size()).i16(1).text("TabLeaf").i32(leafContents.size()).i16(2);
    Bytes expected;
    expected.i32(0x61526348).i32(8 + classes.size() + records.size()).add(classes).add(records);
    EXPECT_EQ(bytes, expected.data);
    EXPECT_EQ(bytes.substr(0, 4), "aRcH");

    FMemoryStream little;
    FTableArchive archive(&little, true);
    ASSERT_TRUE(archive.writeSharedObject(top.get()));
    EXPECT_EQ(contentsOf(little).substr(0, 4), "HcRa") << "the stream's byte order";
}

TEST_F(TableArchive, ReadsBackTheGraphWithSharedObjectsOnce) {
    const auto shared = leaf(7, "ab");
    const auto top = pair(shared.get(), shared.get(), 99);
    FMemoryStream stream;
    load(stream, written(top.get()));
    FTableArchive reader(&stream, false);
    const FSharedHolder<CmObject> read(reader.readSharedObject("TabPair"));
    ASSERT_TRUE(read);
    auto* readPair = as<TabPair>(read);
    ASSERT_NE(readPair, nullptr);
    EXPECT_EQ(readPair->tail, 99);
    auto* readLeaf = dynamic_cast<TabLeaf*>(readPair->first);
    ASSERT_NE(readLeaf, nullptr);
    EXPECT_EQ(readPair->second, readPair->first);
    EXPECT_EQ(readLeaf->value, 7);
    EXPECT_STREQ(readLeaf->label.getChars(), "ab");
    EXPECT_EQ(readLeaf->seenVersion, 2);
    EXPECT_EQ(readLeaf->getRefCount(), 3) << "two holders and the archive";
    EXPECT_EQ(reader.getError(), 0);
    EXPECT_EQ(stream.remaining(), 0);
}

// A pair holding itself refers to the top object, index 0. Read back, that
// reference is refused: the pair is still being read, and holding itself it
// would make a cycle of references that nothing frees.
TEST_F(TableArchive, TheTopObjectIsIndexZero) {
    FSharedHolder<TabPair> top(new TabPair);
    top->first = top.get();
    const std::string bytes = written(top.get());
    top->first = nullptr;
    const std::string reference = Bytes().i16(0xFFFF).i32(0).i16(0xFFFE).data;
    EXPECT_NE(bytes.find(reference), std::string::npos);

    FMemoryStream stream;
    load(stream, bytes);
    FTableArchive reader(&stream, false);
    const FSharedHolder<CmObject> read(reader.readSharedObject(nullptr));
    ASSERT_TRUE(read);
    EXPECT_EQ(as<TabPair>(read)->first, nullptr);
    EXPECT_EQ(reader.getError(), FArchive::errorBadData);
}

// The unknown class's record is skipped by its length; the reference to it
// later is null, and the objects after it keep their indexes.
TEST_F(TableArchive, SkipsAnUnknownClassAndReadsOn) {
    FSharedHolder<TabOther> unknown(new TabOther);
    unknown->value = 5;
    const auto known = leaf(6, "next");
    const auto inner = pair(unknown.get(), known.get(), 1);
    const auto top = pair(inner.get(), pair(unknown.get(), known.get(), 2).get(), 3);
    std::string bytes = written(top.get());
    const std::size_t at = bytes.find("TabOther");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 7] = '?';

    FMemoryStream stream;
    load(stream, bytes);
    FTableArchive reader(&stream, false);
    const FSharedHolder<CmObject> read(reader.readSharedObject(nullptr));
    ASSERT_TRUE(read);
    auto* readInner = dynamic_cast<TabPair*>(as<TabPair>(read)->first);
    auto* readOuter = dynamic_cast<TabPair*>(as<TabPair>(read)->second);
    ASSERT_TRUE(readInner && readOuter);
    EXPECT_EQ(readInner->first, nullptr);
    ASSERT_NE(readInner->second, nullptr);
    EXPECT_EQ(static_cast<TabLeaf*>(readInner->second)->value, 6);
    EXPECT_EQ(readInner->tail, 1);
    EXPECT_EQ(readOuter->first, nullptr);
    EXPECT_EQ(readOuter->second, readInner->second);
    EXPECT_EQ(readOuter->tail, 2);
    EXPECT_EQ(as<TabPair>(read)->tail, 3);
    EXPECT_EQ(reader.getError(), 0);
    EXPECT_EQ(stream.remaining(), 0);
}

// Whatever an object reads of its record, reading goes on right behind it;
// past the record's end it reads zeros. An object that refuses costs only itself.
TEST_F(TableArchive, EveryRecordEndsWhereItsLengthSays) {
    struct Case {
        int wanted;
        bool refuse;
        std::int32_t fourth;
    };
    for (const Case c : { Case { 1, false, 0 }, Case { 5, false, 0 }, Case { 3, true, 0 } }) {
        TabCount::wanted = 3;
        TabCount::refuse = false;
        FSharedHolder<TabCount> count(new TabCount);
        const auto top = pair(count.get(), leaf(8, "after").get(), 4);
        FSharedHolder<TabPair> outer(new TabPair);
        outer->first = top.get();
        top->retain();
        outer->second = count.get();
        count->retain();
        const std::string bytes = written(outer.get());

        TabCount::wanted = c.wanted;
        TabCount::refuse = c.refuse;
        FMemoryStream stream;
        load(stream, bytes);
        FTableArchive reader(&stream, false);
        const FSharedHolder<CmObject> read(reader.readSharedObject(nullptr));
        ASSERT_TRUE(read);
        auto* readTop = dynamic_cast<TabPair*>(as<TabPair>(read)->first);
        ASSERT_NE(readTop, nullptr);
        auto* readCount = dynamic_cast<TabCount*>(readTop->first);
        if (c.refuse) {
            EXPECT_EQ(readCount, nullptr);
            EXPECT_EQ(as<TabPair>(read)->second, nullptr) << "a reference to a refused object";
        } else {
            ASSERT_NE(readCount, nullptr);
            EXPECT_EQ(readCount->read[0], 11);
            EXPECT_EQ(readCount->read[3], c.fourth);
            EXPECT_EQ(as<TabPair>(read)->second, readCount);
        }
        ASSERT_NE(readTop->second, nullptr) << c.wanted;
        EXPECT_STREQ(static_cast<TabLeaf*>(readTop->second)->label.getChars(), "after");
        EXPECT_EQ(readTop->tail, 4);
        EXPECT_EQ(reader.getError(), 0);
        EXPECT_EQ(stream.remaining(), 0);
    }
}

// A writeTo that refuses leaves a null record: the container still finds
// what it expects, and the header's size is the bytes written.
TEST_F(TableArchive, AnObjectThatRefusesToBeWrittenIsANullRecord) {
    FSharedHolder<TabCount> refusing(new TabCount);
    refusing->refuseWrite = true;
    const auto top = pair(refusing.get(), leaf(9, "kept").get(), 5);
    FMemoryStream stream;
    stream.swap = 1;
    FTableArchive writer(&stream, true);
    ASSERT_TRUE(writer.writeSharedObject(top.get()));
    std::int32_t size = 0;
    stream.seek(4, FStream::fromStart);
    stream.readInt32(size);
    EXPECT_EQ(size, stream.getLength());

    stream.rewind();
    FTableArchive reader(&stream, false);
    const FSharedHolder<CmObject> read(reader.readSharedObject(nullptr));
    ASSERT_TRUE(read);
    EXPECT_EQ(as<TabPair>(read)->first, nullptr);
    ASSERT_NE(as<TabPair>(read)->second, nullptr);
    EXPECT_EQ(static_cast<TabLeaf*>(as<TabPair>(read)->second)->value, 9);
    EXPECT_EQ(as<TabPair>(read)->tail, 5);
}

// The tables live as long as the archive: an object of an earlier entry is
// referred to, and the reader resolves it to the object it read then.
TEST_F(TableArchive, LaterEntriesReferToEarlierObjects) {
    const auto shared = leaf(1, "one");
    const auto second = pair(shared.get(), nullptr, 2);
    FMemoryStream stream;
    stream.swap = 1;
    {
        FTableArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeSharedObject(shared.get()));
        ASSERT_TRUE(writer.writeSharedObject(second.get()));
        ASSERT_TRUE(writer.writeText(CmText("closing")));
    }
    stream.rewind();
    FTableArchive reader(&stream, false);
    const FSharedHolder<CmObject> first(reader.readSharedObject(nullptr));
    const FSharedHolder<CmObject> next(reader.readSharedObject("TabPair"));
    ASSERT_TRUE(first && next);
    EXPECT_EQ(as<TabPair>(next)->first, first.get());
    EXPECT_EQ(as<TabPair>(next)->second, nullptr);
    CmText closing;
    EXPECT_TRUE(reader.readText(closing));
    EXPECT_STREQ(closing.getChars(), "closing");
    EXPECT_EQ(reader.getError(), 0);
    EXPECT_EQ(stream.remaining(), 0);
}

// Contents alone: no record around them; a reader that takes less is still
// brought to the entry's end.
TEST_F(TableArchive, ContentsEntriesSkipWhatTheReaderLeaves) {
    TabCount count;
    FMemoryStream stream;
    stream.swap = 1;
    {
        FTableArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeContents(&count));
        ASSERT_TRUE(writer.writeText(CmText("then")));
    }
    EXPECT_EQ(contentsOf(stream).substr(8, 16), Bytes().i32(0).i32(11).i32(12).i32(13).data);
    TabCount::wanted = 1;
    stream.rewind();
    FTableArchive reader(&stream, false);
    TabCount target;
    EXPECT_TRUE(reader.readContents(&target));
    EXPECT_EQ(target.read[0], 11);
    CmText then;
    EXPECT_TRUE(reader.readText(then));
    EXPECT_STREQ(then.getChars(), "then");
}

// Damaged or hostile bytes end in null with the error set; counts and lengths
// are checked against the bytes there are before anything is made for them.
TEST_F(TableArchive, RefusesDamagedStreams) {
    const std::string valid = written(leaf(3, "x").get());
    const int headerEnd = 12 + Bytes().text("TabLeaf").size() + 6;
    struct Case {
        const char* what;
        std::string bytes;
        bool error;
    };
    std::string longRecord = valid;
    longRecord.replace(headerEnd + 2, 4, Bytes().i32(1000).data);
    std::string badIndex = valid;
    badIndex.replace(headerEnd, 2, Bytes().i16(0x0005).data);
    std::string reference = valid;
    reference.replace(headerEnd, 6, Bytes().i16(0xFFFF).i32(0).data);
    const Case cases[] = {
        { "another magic", Bytes().i32(0x12345678).i32(12).i32(0).i16(0xFFFE).data, true },
        { "empty", "", true },
        { "class count beyond the stream", Bytes().i32(0x61526348).i32(0).i32(0x7FFFFFFF).data, true },
        { "negative class count", Bytes().i32(0x61526348).i32(0).i32(-1).data, true },
        { "class name beyond the stream", Bytes().i32(0x61526348).i32(0).i32(1).i32(0x7FFFFFF0).i32(0).i32(0).data,
          true },
        { "record longer than the stream", longRecord, true },
        { "class index not in the table", badIndex, true },
        { "reference to nothing read", reference, true },
        { "the older header",
          Bytes().i32(0x41726368).i32(40).i32(1).i32(0).text("TabLeaf").i16(0).i16(0).i16(0).i16(0).i32(0).data, true },
    };
    for (const Case& c : cases) {
        FMemoryStream stream;
        load(stream, c.bytes);
        FTableArchive reader(&stream, false);
        EXPECT_EQ(reader.readSharedObject(nullptr), nullptr) << c.what;
        EXPECT_EQ(reader.getError() != 0, c.error) << c.what;
        EXPECT_EQ(reader.readSharedObject(nullptr), nullptr) << c.what << ": nothing after an error";
    }
}

TEST_F(TableArchive, ExpectedClassAndPlainObjects) {
    FMemoryStream stream;
    load(stream, written(leaf(1, "a").get()));
    FTableArchive reader(&stream, false);
    TabLeaf::made = 0;
    EXPECT_EQ(reader.readSharedObject("TabPair"), nullptr);
    EXPECT_EQ(reader.getError(), FArchive::errorWrongClass);
    EXPECT_EQ(TabLeaf::made, 0) << "the refused object was constructed";

    // A plain object has one owner: a second reference to it is not handed out.
    TabPlain plain;
    FSharedHolder<TabPair> holder(new TabPair);
    holder->first = &plain;
    holder->second = &plain;
    const std::string bytes = written(holder.get());
    holder->first = holder->second = nullptr;
    FMemoryStream plainStream;
    load(plainStream, bytes);
    FTableArchive plainReader(&plainStream, false);
    const FSharedHolder<CmObject> read(plainReader.readSharedObject(nullptr));
    ASSERT_TRUE(read);
    EXPECT_NE(as<TabPair>(read)->first, nullptr);
    EXPECT_EQ(as<TabPair>(read)->second, nullptr);
    EXPECT_NE(plainReader.getError(), 0);
}

TEST(FReadStream, ReadsWithinItsLimitAndConsumesTheRest) {
    FMemoryStream source;
    const char bytes[] = "abcdefghij";
    source.writeBytes(bytes, 10);
    source.rewind();
    {
        FSharedHolder<FReadStream> window(new FReadStream(&source, 6));
        char got[8] = {};
        EXPECT_EQ(window->read(got, 4), 4);
        EXPECT_EQ(std::string(got, 4), "abcd");
        EXPECT_EQ(window->remaining(), 2);
        EXPECT_EQ(window->write("x", 1), 0);
        EXPECT_EQ(window->read(got, 5), 5);
        EXPECT_EQ(std::string(got, 5), std::string("ef\0\0\0", 5));
        EXPECT_EQ(window->remaining(), 0);
    }
    EXPECT_EQ(source.tell(), 6);
    {
        FSharedHolder<FReadStream> window(new FReadStream(&source, 3));
        char got[1] = {};
        window->read(got, 1);
    }
    EXPECT_EQ(source.tell(), 9) << "the window consumed what was left";
    FReadStream unbound;
    char got[2] = { 'x', 'y' };
    EXPECT_EQ(unbound.read(got, 2), 2);
    EXPECT_EQ(got[0], 0);
}
