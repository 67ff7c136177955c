#include "collect/FStreamArchive.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/GModel.h"
#include "collect/tests/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A small family of stored classes: ArcLeafA and ArcLeafB derive from
// ArcMiddle, which derives from CmObject through FShared.
class ArcMiddle : public FShared {
    TARVEX_CLASS(ArcMiddle)
    bool readFrom(FArchive* archive) override {
        middleVersion = archive->getClassVersion("ArcMiddle");
        return FShared::readFrom(archive) && archive->getStream()->readInt32(value);
    }
    bool writeTo(FArchive* archive) const override {
        return FShared::writeTo(archive) && archive->getStream()->writeInt32(value);
    }
    std::int32_t value { 0 };
    int middleVersion { -1 };
};

class ArcLeafA : public ArcMiddle {
    TARVEX_CLASS(ArcLeafA)
    bool readFrom(FArchive* archive) override {
        ownVersion = archive->getVersion();
        return ArcMiddle::readFrom(archive) && archive->readText(label);
    }
    bool writeTo(FArchive* archive) const override { return ArcMiddle::writeTo(archive) && archive->writeText(label); }
    CmText label;
    int ownVersion { -1 };
};

class ArcLeafB : public ArcMiddle {
    TARVEX_CLASS(ArcLeafB)
    ArcLeafB() { ++made; }
    static inline int made = 0;
};

// Holds one child object, stored shared or not.
class ArcHolder : public FShared {
    TARVEX_CLASS(ArcHolder)
    ~ArcHolder() override {
        if (child) child->release();
    }
    bool readFrom(FArchive* archive) override {
        std::int16_t storedShared = 0;
        if (!archive->getStream()->readInt16(storedShared)) return false;
        childShared = storedShared != 0;
        child = archive->readObject(nullptr, childShared);
        return true;
    }
    bool writeTo(FArchive* archive) const override {
        return archive->getStream()->writeInt16(childShared) && archive->writeObject(child, childShared);
    }
    CmObject* child { nullptr };
    bool childShared { false };
};

// Reads a child, then refuses its own contents.
class ArcRefusing : public FShared {
    TARVEX_CLASS(ArcRefusing)
    bool readFrom(FArchive* archive) override {
        std::int32_t ignored = 0;
        archive->getStream()->readInt32(ignored);
        return false;
    }
    bool writeTo(FArchive* archive) const override { return archive->getStream()->writeInt32(99); }
};

// A plain object: one owner, no reference count.
class ArcPlain : public CmObject {
    TARVEX_CLASS(ArcPlain)
};

using Bytes = ArchiveBytes;

// A big-endian stream holding the given bytes, as project files are read.
struct StoredArchive {
    explicit StoredArchive(const std::string& bytes) {
        stream.swap = 1;
        stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
        stream.rewind();
    }
    FMemoryStream stream;
};

FSharedHolder<CmObject> readNext(FStreamArchive& archive, const char* expected = nullptr, bool shared = false) {
    return FSharedHolder<CmObject>(archive.readObject(expected, shared));
}

FSharedHolder<ArcLeafA> leafA(int value, const char* label) {
    FSharedHolder<ArcLeafA> leaf(new ArcLeafA);
    leaf->value = value;
    leaf->label = label;
    return leaf;
}

FSharedHolder<ArcLeafB> leafB(int value) {
    FSharedHolder<ArcLeafB> leaf(new ArcLeafB);
    leaf->value = value;
    return leaf;
}

}  // namespace

TARVEX_DEFINE_CLASS(ArcMiddle, FShared, 2)
TARVEX_DEFINE_CLASS(ArcLeafA, ArcMiddle, 3)
TARVEX_DEFINE_CLASS(ArcLeafB, ArcMiddle, 0)
TARVEX_DEFINE_CLASS(ArcHolder, FShared, 0)
TARVEX_DEFINE_CLASS(ArcRefusing, FShared, 0)
TARVEX_DEFINE_CLASS(ArcPlain, CmObject, 0)

TEST(FStreamArchive, NullObjectIsFourZeroBytes) {
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(nullptr, false));
    }
    EXPECT_EQ(contentsOf(stream), std::string(4, '\0'));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    EXPECT_EQ(reader.readObject(nullptr, false), nullptr);
    EXPECT_EQ(reader.getError(), 0);
}

// The first object names its whole ancestry once; a sibling class names only
// itself; a second object of a known class refers back to its class entry.
TEST(FStreamArchive, ClassEntriesAreWrittenOnceAndReferredTo) {
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        writer.writeObject(leafA(5, "x").get(), false);
        writer.writeObject(leafB(6).get(), false);
        writer.writeObject(leafA(7, "").get(), false);
    }
    const Bytes expected = Bytes()
                               .entry(-2, "ArcMiddle", 2)  // offset 0
                               .entry(-2, "FShared", 0)  // 20
                               .entry(-2, "CmObject", 0)  // 38
                               .entry(-1, "ArcLeafA", 3)  // 57
                               .i32(10)
                               .i32(5)
                               .text("x")
                               .entry(-1, "ArcLeafB", 0)
                               .i32(4)
                               .i32(6)
                               .i32(0x80000000LL | 57)
                               .i32(8)
                               .i32(7)
                               .i32(0);  // an empty text has no block: count 0
    EXPECT_EQ(contentsOf(stream), expected.data);

    stream.rewind();
    FStreamArchive reader(&stream, false);
    auto first = readNext(reader);
    auto second = readNext(reader);
    auto third = readNext(reader);
    ASSERT_TRUE(as<ArcLeafA>(first) && as<ArcLeafB>(second) && as<ArcLeafA>(third));
    EXPECT_EQ(as<ArcLeafA>(first)->label, "x");
    EXPECT_EQ(as<ArcLeafB>(second)->value, 6);
    EXPECT_EQ(as<ArcLeafA>(third)->value, 7);
    EXPECT_EQ(reader.getError(), 0);
}

TEST(FStreamArchive, ClassVersionsReachTheReaders) {
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        writer.writeObject(leafA(1, "v").get(), false);
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    auto object = readNext(reader);
    ASSERT_TRUE(as<ArcLeafA>(object));
    EXPECT_EQ(as<ArcLeafA>(object)->ownVersion, 3);
    EXPECT_EQ(as<ArcLeafA>(object)->middleVersion, 2) << "a parent asks for its own version by name";
    EXPECT_EQ(reader.getVersion(), 0) << "outside readFrom";
    EXPECT_EQ(reader.getClassVersion("ArcLeafA"), 3);
    EXPECT_EQ(reader.getClassVersion("CmObject"), 0);
    EXPECT_EQ(reader.getClassVersion("NotStored"), 0);
}

// A chooser picks the version of a class from the object written: here the
// middle class grows its form for large values only.
TEST(FStreamArchive, AVersionChooserDecidesFromTheObjectWritten) {
    FStreamArchive::setVersionChooser(ArcMiddle::classRecord(), [](const CmObject* object) {
        return static_cast<const ArcMiddle*>(object)->value > 100 ? 7 : 2;
    });
    for (std::int32_t value : { 5, 500 }) {
        FMemoryStream stream;
        {
            FStreamArchive writer(&stream, true);
            writer.writeObject(leafA(value, "v").get(), false);
            EXPECT_EQ(writer.getClassVersion("ArcMiddle"), value > 100 ? 7 : 2) << "the writer tells what it wrote";
            EXPECT_EQ(writer.getClassVersion("ArcLeafA"), 3);
        }
        stream.rewind();
        FStreamArchive reader(&stream, false);
        auto object = readNext(reader);
        ASSERT_TRUE(as<ArcLeafA>(object));
        EXPECT_EQ(as<ArcLeafA>(object)->middleVersion, value > 100 ? 7 : 2);
    }
    FStreamArchive::setVersionChooser(ArcMiddle::classRecord(), nullptr);
}

// Stored versions are handed on as they are, newer or not.
TEST(FStreamArchive, StoredVersionIsNotComparedWithTheProgramsOwn) {
    const Bytes stored = Bytes()
                             .entry(-2, "ArcMiddle", 9)
                             .entry(-2, "FShared", 0)
                             .entry(-2, "CmObject", 0)
                             .entry(-1, "ArcLeafA", 41)
                             .i32(9)
                             .i32(3)
                             .text("");
    StoredArchive file(stored.data);
    FStreamArchive reader(&file.stream, false);
    auto object = readNext(reader);
    ASSERT_TRUE(as<ArcLeafA>(object));
    EXPECT_EQ(as<ArcLeafA>(object)->ownVersion, 41);
    EXPECT_EQ(as<ArcLeafA>(object)->middleVersion, 9);
}

TEST(FStreamArchive, SharedObjectsAreWrittenOnce) {
    auto leaf = leafB(1);
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        writer.writeSharedObject(leaf.get());
        writer.writeSharedObject(leaf.get());
        writer.writeObject(leaf.get(), false);
        writer.writeObject(leaf.get(), false);
    }
    const int lengthOffset = 20 + 18 + 19 + 19;
    const std::string record = Bytes().i32(4).i32(1).data;
    const std::string classReference = Bytes().i32(0x80000000LL | 57).data;
    EXPECT_EQ(contentsOf(stream).substr(lengthOffset, 12), record + Bytes().i32(lengthOffset).data);
    EXPECT_EQ(contentsOf(stream).substr(lengthOffset + 12), classReference + record + classReference + record);

    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> first(reader.readSharedObject(nullptr));
    FSharedHolder<CmObject> again(reader.readSharedObject("ArcLeafB"));
    auto plainFirst = readNext(reader);
    auto plainSecond = readNext(reader);
    ASSERT_TRUE(as<ArcLeafB>(first));
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(first->getRefCount(), 3) << "the caller's two references and the archive's own";
    EXPECT_NE(plainFirst.get(), plainSecond.get());
    EXPECT_EQ(reader.getError(), 0);
}

// The object of an unknown class is skipped by its length; class entries that
// lay inside it are found where they stand when a later object refers to them.
TEST(FStreamArchive, UnknownClassesAreSkippedAndLaterReferencesResolve) {
    FSharedHolder<ArcHolder> holder(new ArcHolder);
    holder->child = leafB(11).take();
    auto sharedLeaf = leafA(12, "kept");
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        writer.writeObject(holder.get(), false);
        writer.writeSharedObject(sharedLeaf.get());
        writer.writeObject(leafB(13).get(), false);  // its class entry lies inside the holder
        writer.writeSharedObject(sharedLeaf.get());
    }
    std::string bytes = contentsOf(stream);
    const auto at = bytes.find("ArcHolder");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 8] = 'X';  // a class this program does not know

    StoredArchive file(bytes);
    FStreamArchive reader(&file.stream, false);
    EXPECT_EQ(readNext(reader).get(), nullptr);
    EXPECT_EQ(reader.getError(), 0) << "an unknown class is no error";
    auto shared = readNext(reader, nullptr, true);
    auto later = readNext(reader);
    auto backReference = readNext(reader, nullptr, true);
    ASSERT_TRUE(as<ArcLeafA>(shared));
    EXPECT_EQ(as<ArcLeafA>(shared)->label, "kept");
    ASSERT_TRUE(as<ArcLeafB>(later));
    EXPECT_EQ(as<ArcLeafB>(later)->value, 13);
    EXPECT_EQ(backReference.get(), shared.get());
    EXPECT_EQ(reader.getError(), 0);
}

// An object that is not of the expected class is refused and skipped, without
// ever being made: the next object still reads.
TEST(FStreamArchive, ExpectedClassIsChecked) {
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        writer.writeObject(leafB(1).get(), false);
        writer.writeObject(leafA(2, "a").get(), false);
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    ArcLeafB::made = 0;
    EXPECT_EQ(readNext(reader, "ArcLeafA").get(), nullptr);
    EXPECT_EQ(reader.getError(), FArchive::errorWrongClass);
    EXPECT_EQ(ArcLeafB::made, 0) << "the refused object was constructed";
    auto next = readNext(reader, "ArcMiddle");
    ASSERT_TRUE(as<ArcLeafA>(next));
    EXPECT_EQ(as<ArcLeafA>(next)->label, "a");
}

TEST(FStreamArchive, OffsetsCountFromTheArchivesStart) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(std::string(1000, '#').data(), 1000);
    {
        FStreamArchive writer(&stream, true);
        EXPECT_EQ(writer.getBase(), 1000);
        writer.writeObject(leafB(1).get(), false);
        writer.writeObject(leafB(2).get(), false);
    }
    const std::string bytes = contentsOf(stream);
    EXPECT_EQ(bytes.substr(1000, 4), Bytes().i32(-2).data);
    EXPECT_EQ(bytes.substr(1000 + 57 + 19 + 8, 4), Bytes().i32(0x80000000LL | 57).data);

    stream.seek(1000, FStream::fromStart);
    FStreamArchive reader(&stream, false);
    auto first = readNext(reader);
    auto second = readNext(reader);
    ASSERT_TRUE(as<ArcLeafB>(second));
    EXPECT_EQ(as<ArcLeafB>(second)->value, 2);
}

TEST(FStreamArchive, GraphsRoundTripInBothByteOrders) {
    for (std::int16_t swap : { 0, 1 }) {
        FSharedHolder<ArcHolder> holder(new ArcHolder);
        holder->childShared = true;
        holder->child = new GModel("Mixdown");
        FSharedHolder<CmString> text(new CmString("take 3"));
        FMemoryStream stream;
        stream.swap = swap;
        {
            FStreamArchive writer(&stream, true);
            writer.writeSharedObject(holder.get());
            writer.writeSharedObject(holder->child);
            writer.writeObject(text.get(), false);
        }
        stream.rewind();
        FStreamArchive reader(&stream, false);
        auto holderBack = readNext(reader, "ArcHolder", true);
        auto modelBack = readNext(reader, "GModel", true);
        auto textBack = readNext(reader, "CmString");
        ASSERT_TRUE(as<ArcHolder>(holderBack) && as<GModel>(modelBack) && as<CmString>(textBack)) << swap;
        EXPECT_EQ(as<ArcHolder>(holderBack)->child, modelBack.get());
        EXPECT_EQ(as<GModel>(modelBack)->getNameText(), "Mixdown");
        EXPECT_EQ(as<CmString>(textBack)->getText(), "take 3");
        EXPECT_EQ(reader.getError(), 0);
    }
}

TEST(FStreamArchive, TextsUpTo9999Characters) {
    struct Case {
        std::int32_t count;
        bool accepted;
        int length;
    };
    const Case cases[] = { { 10000, true, 9999 }, { 10001, false, 3 }, { 0, true, 0 }, { 1, true, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Bytes stored;
        stored.i32(c.count);
        stored.data.append(static_cast<std::size_t>(std::max(c.count, 0)), 'a');
        StoredArchive file(stored.data);
        FStreamArchive reader(&file.stream, false);
        CmText text("old");
        EXPECT_EQ(reader.readText(text), c.accepted);
        EXPECT_EQ(text.getLength(), c.length);
    }

    // A stored count of 1 keeps a one-byte block holding only the NUL.
    StoredArchive one(Bytes().i32(1).data + '\0' + Bytes().i32(0).data);
    FStreamArchive reader(&one.stream, false);
    CmText empty;
    EXPECT_TRUE(reader.readText(empty));
    EXPECT_NE(empty.getBlock(), nullptr);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(reader.readText(empty));
    EXPECT_EQ(empty.getBlock(), nullptr);
}

// A text the reader would refuse is written cut to 9,999 characters, so the
// file stays readable, and the writer is told.
TEST(FStreamArchive, OverlongTextsAreCutWhenWritten) {
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_FALSE(writer.writeText(CmText::filled('z', 12000)));
        EXPECT_TRUE(writer.writeText(CmText()));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    CmText text;
    EXPECT_TRUE(reader.readText(text));
    EXPECT_EQ(text.getLength(), 9999);
    EXPECT_TRUE(reader.readText(text));
    EXPECT_EQ(text.getBlock(), nullptr);
}

// Damaged and hostile archives are refused with an error; nothing allocates
// what the stream cannot hold, and no length moves the reader backwards.
TEST(FStreamArchive, DamagedArchivesAreRefused) {
    const std::string leafBEntries = Bytes()
                                         .entry(-2, "ArcMiddle", 0)
                                         .entry(-2, "FShared", 0)
                                         .entry(-2, "CmObject", 0)
                                         .entry(-1, "ArcLeafB", 0)
                                         .data;
    struct Case {
        const char* name;
        std::string bytes;
        int error;
    };
    const Case cases[] = {
        { "truncated tag", std::string(2, '\0'), FArchive::errorBadData },
        { "ancestor name count beyond the end", Bytes().i32(-2).i32(0x7FFFFFF0).data, FArchive::errorWrongClass },
        { "ancestor name count negative", Bytes().i32(-2).i32(-4).data, FArchive::errorWrongClass },
        { "class name count beyond the end", Bytes().i32(-1).i32(1000).data, FArchive::errorBadData },
        { "negative length, known class", leafBEntries + Bytes().i32(-8).i32(1).data, FArchive::errorBadData },
        { "negative length, unknown class", Bytes().entry(-1, "Unknown", 0).i32(-31).data, FArchive::errorBadData },
        { "huge length, unknown class", Bytes().entry(-1, "Unknown", 0).i32(0x7FFFFFFF).data, FArchive::errorBadData },
        { "back-reference to nothing", Bytes().i32(44).data, FArchive::errorBadData },
        { "truncated contents", leafBEntries + Bytes().i32(4).i16(1).data, FArchive::errorBadData },
        { "abstract class", Bytes().entry(-1, "FStream", 0).i32(0).data, FArchive::errorBadData },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredArchive file(c.bytes);
        FStreamArchive reader(&file.stream, false);
        EXPECT_EQ(readNext(reader).get(), nullptr);
        EXPECT_EQ(reader.getError(), c.error);
        const std::int64_t stoppedAt = file.stream.tell();
        readNext(reader);
        EXPECT_GE(file.stream.tell(), stoppedAt) << "reading never goes back";
    }
}

// A class back-reference that points at itself or forward names no class
// entry: the object is skipped by its length.
TEST(FStreamArchive, ClassReferencesOnlyReachBackwards) {
    const Bytes stored = Bytes().i32(0x80000000LL | 0).i32(4).i32(7).i32(0x80000000LL | 40).i32(0).i32(0);
    StoredArchive file(stored.data);
    FStreamArchive reader(&file.stream, false);
    EXPECT_EQ(readNext(reader).get(), nullptr);
    EXPECT_EQ(file.stream.tell(), 12);
    EXPECT_EQ(readNext(reader).get(), nullptr);
    EXPECT_EQ(file.stream.tell(), 20);
}

// A back-reference to an object whose readFrom failed, or to a plain object
// that has one owner, answers an error instead of an object.
TEST(FStreamArchive, BackReferencesNeverReachLostObjects) {
    FSharedHolder<ArcRefusing> refusing(new ArcRefusing);
    auto* plain = new ArcPlain;
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        writer.writeSharedObject(refusing.get());
        writer.writeSharedObject(refusing.get());
        writer.writeSharedObject(plain);
        writer.writeSharedObject(plain);
        writer.writeObject(leafB(3).get(), false);
    }
    delete plain;
    stream.rewind();
    FStreamArchive reader(&stream, false);
    EXPECT_EQ(readNext(reader, nullptr, true).get(), nullptr);
    EXPECT_EQ(reader.getError(), FArchive::errorObjectRefused);
    EXPECT_EQ(readNext(reader, nullptr, true).get(), nullptr);
    EXPECT_EQ(reader.getError(), FArchive::errorBadData);

    CmObject* plainBack = reader.readSharedObject(nullptr);
    ASSERT_NE(plainBack, nullptr);
    EXPECT_EQ(reader.readSharedObject(nullptr), nullptr);
    plainBack->release();
    auto last = readNext(reader);
    ASSERT_TRUE(as<ArcLeafB>(last)) << "the refused object was skipped by its length";
    EXPECT_EQ(as<ArcLeafB>(last)->value, 3);
}

// A chain of objects nested far deeper than any stored graph is cut at the
// nesting bound instead of exhausting the stack.
TEST(FStreamArchive, NestingDepthIsBounded) {
    const int levels = 200000;
    Bytes stored;
    stored.entry(-2, "FShared", 0).entry(-2, "CmObject", 0);
    const std::int64_t holderEntry = static_cast<std::int64_t>(stored.data.size());
    stored.entry(-1, "ArcHolder", 0);
    for (int level = 0; level < levels; ++level) {
        if (level > 0) stored.i32(0x80000000LL | holderEntry);
        stored.i32(static_cast<std::int64_t>(levels - 1 - level) * 10 + 6).i16(0);
    }
    stored.i32(0);
    StoredArchive file(stored.data);
    FStreamArchive reader(&file.stream, false);
    auto top = readNext(reader);
    EXPECT_EQ(reader.getError(), FArchive::errorBadData);
    int depth = 0;
    for (CmObject* at = top.get(); at != nullptr; at = static_cast<ArcHolder*>(at)->child) ++depth;
    EXPECT_EQ(depth, FStreamArchive::maxNestingDepth);
    EXPECT_EQ(file.stream.tell(), file.stream.getLength());
}

// Every cut of a valid archive is read without harm and reported.
TEST(FStreamArchive, TruncatedArchivesAreReported) {
    FSharedHolder<ArcHolder> holder(new ArcHolder);
    holder->childShared = true;
    holder->child = leafA(4, "four").take();
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        writer.writeSharedObject(holder.get());
        writer.writeSharedObject(holder->child);
        writer.writeObject(FSharedHolder<GModel>(new GModel("gone")).get(), false);
    }
    const std::string bytes = contentsOf(stream);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        StoredArchive file(bytes.substr(0, cut));
        FStreamArchive reader(&file.stream, false);
        for (int i = 0; i < 3; ++i) readNext(reader, nullptr, i < 2);
        EXPECT_NE(reader.getError(), 0) << "cut at " << cut;
    }
}
