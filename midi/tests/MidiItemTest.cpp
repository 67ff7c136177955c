#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiString.h"
#include "midi/PSysexChunk.h"
#include "midi/PSysexEvent.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using Item = FSharedHolder<PMidiEvent>;

std::vector<std::uint8_t> bytesOf(const PSysexEvent& event) {
    std::vector<std::uint8_t> bytes;
    for (int index = 0; index < event.getByteCount(); ++index) bytes.push_back(event.byteAt(index));
    return bytes;
}

}  // namespace

TEST(PMidiEvent, TypeChannelAndDataFollowTheStatusByte) {
    struct Case {
        std::uint8_t status;
        std::uint8_t newType;
        std::uint8_t statusAfterType;
        int channelAfterSetChannel5;
    };
    const Case cases[] {
        { 0x93, 0x80, 0x83, 0x95 }, { 0x93, 0xFF, 0xFF, 0x95 }, { 0xB0, 0xC0, 0xC0, 0xB5 },
        { 0xF0, 0x90, 0x90, 0xF0 }, { 0xF8, 0xF8, 0xF8, 0xF8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        PMidiEvent typed(c.status, 0, 0);
        typed.setType(c.newType);
        EXPECT_EQ(typed.getStatus(), c.statusAfterType);
        PMidiEvent channelled(c.status, 0, 0);
        channelled.setChannel(5);
        EXPECT_EQ(channelled.getStatus(), c.channelAfterSetChannel5);
        EXPECT_EQ(PMidiEvent(c.status, 0, 0).getChannel(), c.status & 0x0F);
    }
    EXPECT_EQ(PMidiEvent(0x93, 0, 0).getType(), 0x90);
    EXPECT_EQ(PMidiEvent(0xF2, 0, 0).getType(), 0xF2);
}

TEST(PMidiEvent, FourteenBitValuesAndPackedWords) {
    PMidiEvent bend(0xE0, 0, 0);
    bend.set14BitValue(8192);
    EXPECT_EQ(bend.getData1(), 0);
    EXPECT_EQ(bend.getData2(), 64);
    bend.setData1(0x7F);
    bend.setData2(0x7F);
    EXPECT_EQ(bend.get14BitValue(), 16383);
    EXPECT_EQ(PMidiEvent(0x92, 60, 100).packShortMessage(), 0x00643C92u);
    // A program change built for an instrument carries 255; the wire gets 7 bits.
    EXPECT_EQ(PMidiEvent(0xC1, 5, 255).packShortMessage(), 0x007F05C1u);
}

TEST(PMidiEvent, WireBytesHaveTheLengthOfTheirType) {
    struct Case {
        std::uint8_t status;
        int count;
    };
    const Case cases[] { { 0x90, 3 }, { 0xA0, 3 }, { 0xB0, 3 }, { 0xC0, 2 }, { 0xD0, 2 }, { 0xE0, 3 },
                         { 0xF0, 0 }, { 0xF1, 2 }, { 0xF2, 3 }, { 0xF3, 2 }, { 0xF8, 1 }, { 0xFF, 1 } };
    for (const Case& c : cases) {
        std::uint8_t bytes[3] {};
        EXPECT_EQ(PMidiEvent(c.status, 1, 2).shortMessageBytes(bytes), c.count) << int(c.status);
    }
}

TEST(PMidiEvent, ItemsAreNewDueAtOnceAndPrintTheirBytes) {
    Item item(new PMidiEvent(0x93, 0x3C, 0x64));
    EXPECT_EQ(item->getStart(), -1.0);
    EXPECT_EQ(item->getOffVelocity(), 0);
    EXPECT_EQ(item->getRefCount(), 1);
    std::ostringstream text;
    item->printOn(text);
    EXPECT_NE(text.str().find("MIDI 90 03 3c 64\n"), std::string::npos) << text.str();
}

TEST(PMidiEvent, ThePoolKeepsAtMostTwoThousandItems) {
    std::vector<PMidiEvent*> items;
    for (int index = 0; index < PMidiEvent::poolMaximum + 1; ++index) items.push_back(new PMidiEvent());
    EXPECT_EQ(PMidiEvent::getPoolFreeCount(), 0);
    for (PMidiEvent* item : items) item->release();
    // The 2001st freed item went back to the heap.
    EXPECT_EQ(PMidiEvent::getPoolFreeCount(), PMidiEvent::poolMaximum);
    // Every kind takes its block from the same pool.
    Item string(new PMidiString());
    Item sysex(new PSysexEvent());
    EXPECT_EQ(PMidiEvent::getPoolFreeCount(), PMidiEvent::poolMaximum - 2);
}

TEST(PMidiEvent, ClonesCopyTheBytesTheSpanAndTheSource) {
    PMidiEvent original(0x91, 60, 90);
    original.setStart(2.0);
    original.setLength(0.5);
    original.setOffVelocity(40);
    int producer = 0;
    original.setSource(&producer);
    Item copy(static_cast<PMidiEvent*>(original.clone()));
    EXPECT_EQ(copy->getStatus(), 0x91);
    EXPECT_EQ(copy->getData2(), 90);
    EXPECT_EQ(copy->getOffVelocity(), 40);
    EXPECT_EQ(copy->getEnd(), 2.5);
    EXPECT_EQ(copy->getSource(), &producer);
    EXPECT_EQ(copy->getRefCount(), 1);
}

TEST(PSysexEvent, MessagesAreBuiltFromAnExplicitLength) {
    const std::uint8_t bytes[] { 0xF0, 0x43, 0x10, 0xF7, 0x99 };
    PSysexEvent whole(bytes, 4);
    EXPECT_EQ(whole.getStatus(), 0xF0);
    EXPECT_EQ(bytesOf(whole), (std::vector<std::uint8_t> { 0xF0, 0x43, 0x10, 0xF7 }));
    // No scan for 0xF7 past the caller's buffer: no count, no bytes.
    EXPECT_EQ(PSysexEvent(bytes, 0).getByteCount(), 0);
    EXPECT_EQ(PSysexEvent(bytes, -1).getByteCount(), 0);

    PSysexEvent empty;
    EXPECT_EQ(empty.getByteCount(), 0);
    EXPECT_EQ(empty.getData(), nullptr);
    EXPECT_EQ(empty.byteAt(0), 0);
    EXPECT_EQ(whole.byteAt(4), 0);
    EXPECT_EQ(whole.byteAt(-1), 0);
    empty.appendByte(0xF0);
    const std::uint8_t tail[] { 0x7E, 0xF7 };
    empty.appendBytes(tail, 2);
    EXPECT_EQ(bytesOf(empty), (std::vector<std::uint8_t> { 0xF0, 0x7E, 0xF7 }));
}

TEST(PSysexEvent, ClonesShareTheChunk) {
    const std::uint8_t bytes[] { 0xF0, 0x01, 0xF7 };
    auto* first = new PSysexEvent(bytes, 3);
    Item clone(static_cast<PMidiEvent*>(first->clone()));
    auto* shared = static_cast<PSysexEvent*>(clone.get());
    EXPECT_EQ(shared->getChunk(), first->getChunk());
    first->release();
    EXPECT_EQ(bytesOf(*shared), (std::vector<std::uint8_t> { 0xF0, 0x01, 0xF7 }));
    EXPECT_EQ(shared->getChunk()->getRefCount(), 1);
}

TEST(PSysexChunk, ChainsAreWalkedForLengthIndexAndAppends) {
    PSysexChunk head;
    PSysexChunk tail;
    const std::uint8_t first[] { 0xF0, 0x01 };
    const std::uint8_t second[] { 0x02 };
    head.setBytes(first, 2);
    tail.setBytes(second, 1);
    head.setNext(&tail);
    head.appendByte(0xF7);
    EXPECT_EQ(head.getLength(), 4);
    EXPECT_EQ(tail.getOwnLength(), 2);
    EXPECT_EQ(head.byteAt(2), 0x02);
    EXPECT_EQ(head.byteAt(3), 0xF7);
    EXPECT_EQ(head.byteAt(4), 0);

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(head.writeTo(&writer));
    }
    stream.rewind();
    PSysexChunk read;
    FStreamArchive reader(&stream, false);
    ASSERT_TRUE(read.readFrom(&reader));
    EXPECT_EQ(read.getNext(), nullptr);
    EXPECT_EQ(read.getOwnLength(), 4);
    EXPECT_EQ(read.byteAt(3), 0xF7);
    head.setNext(nullptr);
}

TEST(PSysexChunk, RecordsReadTheFirstCountAndRefuseImpossibleOnes) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> record;
        bool readable;
        int length;
    };
    const Case cases[] {
        { "second count ignored", { 0, 0, 0, 2, 0, 0, 0, 9, 0xF0, 0xF7 }, true, 2 },
        { "empty", { 0, 0, 0, 0, 0, 0, 0, 0 }, true, 0 },
        { "negative", { 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0 }, false, 0 },
        { "longer than the stream", { 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xF0 }, false, 0 },
        { "truncated", { 0, 0, 0, 3, 0, 0, 0, 3, 0xF0 }, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = c.record;
        FMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
        stream.swap = 1;  // project files are big-endian
        FStreamArchive reader(&stream, false);
        PSysexChunk chunk;
        EXPECT_EQ(chunk.readFrom(&reader), c.readable);
        if (c.readable) {
            EXPECT_EQ(chunk.getLength(), c.length);
        }
    }
}

TEST(PMidiString, TheStringOwnsItsItemsInOrder) {
    auto* string = new PMidiString();
    EXPECT_EQ(string->getStatus(), 0);
    string->add(new PMidiEvent(0xB0, 32, 2));
    string->add(new PMidiEvent(0xB0, 0, 1));
    string->add(new PMidiEvent(0xC0, 5, 0));
    Item copy(static_cast<PMidiEvent*>(string->clone()));
    auto* cloned = static_cast<PMidiString*>(copy.get());
    ASSERT_EQ(cloned->getCount(), 3);
    EXPECT_NE(cloned->at(0), string->at(0));
    EXPECT_EQ(cloned->at(2)->getStatus(), 0xC0);
    EXPECT_EQ(cloned->at(3), nullptr);

    Item first(string->removeFirst());
    EXPECT_EQ(first->getData1(), 32);
    EXPECT_EQ(string->getCount(), 2);
    Item last(string->removeAt(1));
    EXPECT_EQ(last->getStatus(), 0xC0);
    EXPECT_EQ(string->removeAt(5), nullptr);
    string->release();
}
