#include "collect/CmArray.h"
#include "collect/CmAssociation.h"
#include "collect/CmBTree.h"
#include "collect/CmBTreeDictionary.h"
#include "collect/CmBitSet.h"
#include "collect/CmBuffer.h"
#include "collect/CmDLinkedList.h"
#include "collect/CmDate.h"
#include "collect/CmDictionary.h"
#include "collect/CmHashDictionary.h"
#include "collect/CmHashTable.h"
#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmQueue.h"
#include "collect/CmStack.h"
#include "collect/CmString.h"
#include "collect/CmTime.h"
#include "collect/FClassRegistry.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "collect/tests/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes the object to a big-endian archive and reads it back as a new object.
FSharedHolder<CmObject> roundTrip(const CmObject* object, std::string* bytes = nullptr) {
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(object, false));
    }
    if (bytes) *bytes = contentsOf(stream);
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> back(reader.readObject(object->getClassName(), false));
    EXPECT_EQ(reader.getError(), 0);
    return back;
}

// The texts of a container's elements (or of its associations' keys and values).
std::vector<std::string> textsOf(const CmContainer* container) {
    std::vector<std::string> texts;
    for (auto it = container->createIterator(); !it->isDone();) {
        CmObject* element = it->next();
        if (auto* association = dynamic_cast<CmAssociation*>(element))
            texts.push_back(static_cast<CmString*>(association->getKey())->getText().getChars() + std::string("=") +
                            static_cast<CmString*>(association->getValue())->getText().getChars());
        else
            texts.push_back(static_cast<CmString*>(element)->getText().getChars());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Big-endian numbers for hand-made stored forms.
std::string be32(std::int64_t value) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

std::string be16(int value) {
    return be32(value).substr(2);
}

// Reads the object's own stored form from the bytes, as readContents does.
bool readStoredForm(CmObject* object, const std::string& bytes) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    return reader.readContents(object);
}

CmString* text(const char* chars) {
    return new CmString(chars);
}

}  // namespace

// Every container kind stores mode, count and its elements, and reads back the
// same elements (dictionaries: the same keys and values) under the same mode.
TEST(ContainerArchive, EveryKindRoundTrips) {
    struct Kind {
        const char* name;
        bool dictionary;
    };
    const Kind kinds[] = {
        { "CmLinkedList", false },     { "CmDLinkedList", false },   { "CmStack", false },     { "CmQueue", false },
        { "CmArray", false },          { "CmBTree", false },         { "CmHashTable", false }, { "CmDictionary", true },
        { "CmBTreeDictionary", true }, { "CmHashDictionary", true },
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        FSharedHolder<CmContainer> container(static_cast<CmContainer*>(FClassRegistry::newInstance(kind.name)));
        ASSERT_TRUE(container);
        container->setOwnership(CmContainer::Ownership::owns);
        for (const char* chars : { "gain", "pan", "mute", "solo" })
            container->add(kind.dictionary ? static_cast<CmObject*>(new CmAssociation(text(chars), text("bus")))
                                           : text(chars));
        ASSERT_EQ(container->getCount(), 4);
        auto back = roundTrip(container.get());
        auto* copy = dynamic_cast<CmContainer*>(back.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isClass(kind.name));
        EXPECT_EQ(copy->getOwnership(), CmContainer::Ownership::owns);
        EXPECT_EQ(textsOf(copy), textsOf(container.get()));
    }
}

// Mode 2 stays set, and each element is held by the one reference the archive
// handed over; an element stored in two containers reads back as one object.
TEST(ContainerArchive, CommonFormAndSharedElements) {
    FSharedHolder<CmString> shared(text("take"));
    FSharedHolder<CmLinkedList> first(new CmLinkedList);
    FSharedHolder<CmArray> second(new CmArray);
    first->setOwnership(CmContainer::Ownership::shares);
    second->setOwnership(CmContainer::Ownership::shares);
    first->add(shared.get());
    second->add(shared.get());
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeContents(first.get()));
        EXPECT_TRUE(writer.writeContents(second.get()));
    }
    EXPECT_EQ(contentsOf(stream).substr(0, 6), be16(2) + be32(1));

    stream.rewind();
    FSharedHolder<CmLinkedList> firstBack(new CmLinkedList);
    FSharedHolder<CmArray> secondBack(new CmArray);
    {
        FStreamArchive reader(&stream, false);
        EXPECT_TRUE(reader.readContents(firstBack.get()));
        EXPECT_TRUE(reader.readContents(secondBack.get()));
    }
    EXPECT_EQ(firstBack->getOwnership(), CmContainer::Ownership::shares);
    ASSERT_EQ(firstBack->getCount(), 1);
    EXPECT_EQ(firstBack->at(0), secondBack->at(0));
    EXPECT_EQ(firstBack->at(0)->getRefCount(), 2) << "one reference for each container";
}

TEST(ContainerArchive, ArrayWithGrowStepZeroReadsBackWhole) {
    FSharedHolder<CmArray> array(new CmArray(3, 0));
    array->setOwnership(CmContainer::Ownership::owns);
    for (const char* chars : { "a", "b", "c" }) array->add(text(chars));
    std::string bytes;
    auto back = roundTrip(array.get(), &bytes);
    auto* copy = dynamic_cast<CmArray*>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getGrowStep(), 0);
    EXPECT_EQ(copy->getCount(), 3);
    EXPECT_EQ(textsOf(copy), (std::vector<std::string> { "a", "b", "c" }));
}

// The whole block is stored; its unused part is zeros, never old heap contents.
TEST(ContainerArchive, BufferStoresItsWholeBlock) {
    CmBuffer buffer(4096, 0);
    buffer.appendBytes("abc", 3);
    ASSERT_EQ(buffer.getSize(), 4096u);
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeContents(&buffer));
    }
    const std::string bytes = contentsOf(stream);
    ASSERT_EQ(bytes.size(), 4104u);
    EXPECT_EQ(bytes.substr(0, 11), be32(4096) + be32(3) + "abc");
    EXPECT_EQ(bytes.find_first_not_of('\0', 11), std::string::npos);

    CmBuffer back;
    EXPECT_TRUE(readStoredForm(&back, bytes));
    EXPECT_TRUE(back.equalBytes(&buffer));
    EXPECT_EQ(back.getLength(), 3u);
}

// The size follows the stream's byte order, the words stay in this machine's
// order, and the stream's swap flag is back afterwards.
TEST(ContainerArchive, BitSetWordsKeepTheMachineOrder) {
    CmBitSet bits(33);
    bits.set(0);
    bits.set(32);
    bits.set(9);
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeContents(&bits));
    }
    EXPECT_EQ(stream.swap, 1);
    std::uint32_t words[2] = { 0x201, 1 };
    EXPECT_EQ(contentsOf(stream), be32(33) + std::string(reinterpret_cast<const char*>(words), 8));

    CmBitSet back;
    EXPECT_TRUE(readStoredForm(&back, contentsOf(stream)));
    EXPECT_TRUE(back.equals(&bits));
}

TEST(ContainerArchive, AssociationsAndTimes) {
    CmAssociation association(text("key"), text("value"));
    auto back = roundTrip(&association);
    auto* copy = dynamic_cast<CmAssociation*>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CmString*>(copy->getValue())->getText(), "value");
    copy->getKey()->release();
    copy->getValue()->release();
    association.getKey()->release();
    association.getValue()->release();

    // Without a value the association is refused and gives back the key it read.
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        FSharedHolder<CmString> key(text("alone"));
        writer.writeSharedObject(key.get());
        writer.writeSharedObject(nullptr);
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    CmAssociation incomplete;
    EXPECT_FALSE(reader.readContents(&incomplete));
    EXPECT_EQ(incomplete.getKey(), nullptr);

    CmTime time(CmTime::fromStoredSeconds(3000000000u));
    auto timeBack = roundTrip(&time);
    EXPECT_EQ(static_cast<CmTime*>(timeBack.get())->getSeconds(), time.getSeconds());
    CmDate date(CmDate::fromJulianDay(2451545));
    std::string dateBytes;
    auto dateBack = roundTrip(&date, &dateBytes);
    EXPECT_EQ(static_cast<CmDate*>(dateBack.get())->getJulianDay(), 2451545u);
    EXPECT_EQ(dateBytes.substr(dateBytes.size() - 4), be32(2451545));
}

// Damaged stored forms are refused before anything is sized from them.
TEST(ContainerArchive, DamagedFormsAreRefused) {
    struct Case {
        const char* name;
        std::function<CmObject*()> make;
        std::string bytes;
    };
    const Case cases[] = {
        { "mode naming no mode", [] { return new CmLinkedList; }, be16(7) + be32(0) },
        { "count beyond the stream", [] { return new CmLinkedList; }, be16(2) + be32(0x7FFFFFFF) + be32(0) },
        { "array count beyond the stream", [] { return new CmArray; }, be32(10) + be16(1) + be32(100000000) },
        { "negative grow step", [] { return new CmArray; }, be32(-1) + be16(1) + be32(0) },
        { "element missing", [] { return new CmHashTable; }, be16(1) + be32(2) + be32(0) + be32(0) },
        { "buffer size beyond the stream", [] { return new CmBuffer; }, be32(0xFFFFFFF0) + be32(0) + "xy" },
        { "buffer length beyond its size", [] { return new CmBuffer; }, be32(2) + be32(3) + "xy" },
        { "negative bit count", [] { return new CmBitSet; }, be32(-33) },
        { "bit words beyond the stream", [] { return new CmBitSet; }, be32(0x7FFFFFFF) + be32(1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FSharedHolder<CmObject> object(c.make());
        EXPECT_FALSE(readStoredForm(object.get(), c.bytes));
        if (auto* container = dynamic_cast<CmContainer*>(object.get())) {
            EXPECT_EQ(container->getCount(), 0);
        }
    }
    // Elements a container refuses (here: not associations) are released.
    FSharedHolder<CmDictionary> dictionary(new CmDictionary);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        FSharedHolder<CmLinkedList> list(new CmLinkedList);
        list->setOwnership(CmContainer::Ownership::owns);
        list->add(text("not an association"));
        writer.writeContents(list.get());
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    EXPECT_TRUE(reader.readContents(dictionary.get()));
    EXPECT_EQ(dictionary->getCount(), 0);
}
