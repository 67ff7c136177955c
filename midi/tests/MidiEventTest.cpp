#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "engine/MPartNode.h"
#include "midi/MMidiAfterTouch.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPitchBend.h"
#include "midi/MMidiPolyPressure.h"
#include "midi/MMidiProgramChange.h"
#include "midi/MMidiSysex.h"
#include "midi/PMidiEvent.h"
#include "midi/PSysexChunk.h"
#include "midi/PSysexEvent.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Reads a record as an archive that stored the given version of "MMidiEvent".
class VersionedReader : public FStreamArchive {
public:
    VersionedReader(FStream* stream, int midiEventVersion) : FStreamArchive(stream, false), stored(midiEventVersion) { }
    int getClassVersion(const char*) const override { return stored; }

private:
    int stored { 0 };
};

MMidiController* controllerAt(double start, int number, int value) {
    auto* controller = new MMidiController();
    controller->setStart(start);
    controller->setData1(static_cast<std::uint8_t>(number));
    controller->setData2(static_cast<std::uint8_t>(value));
    return controller;
}

}  // namespace

TEST(MMidiEvent, EachClassHasItsStatusValueAndName) {
    struct Case {
        MMidiEvent* event;
        std::uint8_t status;
        const char* name;
        int valueAfterSet100;
    };
    const Case cases[] {
        { new MMidiNote(), 0x90, "Note", 100 },
        { new MMidiPolyPressure(), 0xA0, "Poly Pressure", 100 },
        { new MMidiController(), 0xB0, "Controller", 100 },
        { new MMidiProgramChange(), 0xC0, "Program Change", 100 },
        { new MMidiAfterTouch(), 0xD0, "Aftertouch", 100 },
        { new MMidiPitchBend(), 0xE0, "Pitchbend", 100 },
        { new MMidiSysex(), 0xF0, "SysEx", 100 },
    };
    for (const Case& c : cases) {
        FSharedHolder<MMidiEvent> event(c.event);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(event->getStatus(), c.status);
        EXPECT_STREQ(event->getName()->getChars(), c.name);
        EXPECT_TRUE(event->isKindOf("MMidiEvent"));
        EXPECT_TRUE(event->isKindOf("MEvent"));
        EXPECT_EQ(event->getStart(), -1.0);
        event->setValue(c.valueAfterSet100);
        EXPECT_EQ(event->getValue(), c.valueAfterSet100);
        FSharedHolder<CmObject> copy(event->clone());
        EXPECT_EQ(static_cast<MMidiEvent*>(copy.get())->getValue(), c.valueAfterSet100);
    }
}

TEST(MMidiEvent, ValuesChannelsAndNotes) {
    MMidiNote note;
    EXPECT_EQ(note.getStart(), -1.0);
    EXPECT_EQ(note.getData1(), 0);
    EXPECT_EQ(note.getLength(), 0.0);
    EXPECT_EQ(note.getStartShift(), 0.0);
    note.setChannel(9);
    note.setChannel(16);
    note.setChannel(-1);
    EXPECT_EQ(note.getChannel(), 9);

    MMidiPitchBend bend;
    bend.setValue(8192);
    EXPECT_EQ(bend.getData1(), 0);
    EXPECT_EQ(bend.getData2(), 64);
    EXPECT_EQ(bend.getValue(), 8192);
    EXPECT_NEAR(bend.getNormalizedValue(), 0.50003, 1e-5);
    MMidiController controller;
    controller.setValue(127);
    EXPECT_FLOAT_EQ(controller.getNormalizedValue(), 1.0f);

    // Quantizing moves start and length and keeps the played values.
    note.setStart(100.0);
    note.setLength(50.0);
    note.moveStartKeepPlayed(96.0);
    note.changeLengthKeepPlayed(48.0);
    EXPECT_EQ(note.getStart() + note.getStartShift(), 100.0);
    EXPECT_EQ(note.getLength() + note.getLengthShift(), 50.0);
    note.setStart(120.0);
    note.setLength(10.0);
    EXPECT_EQ(note.getStartShift(), 0.0);
    EXPECT_EQ(note.getLengthShift(), 0.0);
}

TEST(MMidiEvent, EventsWithoutALengthLastUntilTheNextOfTheirKind) {
    FSharedHolder<MPartNode> part(new MPartNode("Take"));
    MMidiController* volumeA = controllerAt(0.0, 7, 100);
    MMidiController* pan = controllerAt(100.0, 10, 64);
    MMidiController* volumeB = controllerAt(200.0, 7, 90);
    MMidiController* panLater = controllerAt(300.0, 10, 30);
    for (MEvent* event : { static_cast<MEvent*>(volumeA), static_cast<MEvent*>(pan), static_cast<MEvent*>(volumeB),
                           static_cast<MEvent*>(panLater) })
        part->insertEvent(event);
    EXPECT_EQ(volumeA->getLength(), 200.0);
    EXPECT_EQ(volumeB->getLength(), MMidiEvent::openLength);
    EXPECT_EQ(pan->getLength(), 200.0);
    EXPECT_EQ(volumeB->previousOfKind(), volumeA);
    EXPECT_EQ(volumeA->nextOfKind(), volumeB);
    EXPECT_EQ(pan->previousOfKind(), nullptr);
    volumeA->setLength(5.0);
    EXPECT_EQ(volumeA->getLength(), 200.0);
}

TEST(MMidiEvent, MessagesBecomePartEvents) {
    struct Case {
        std::uint8_t status;
        const char* className;
        int data2;
    };
    const Case cases[] {
        { 0x80, "MMidiNote", 0 },        { 0x91, "MMidiNote", 64 },          { 0xA2, "MMidiPolyPressure", 64 },
        { 0xB3, "MMidiController", 64 }, { 0xC4, "MMidiProgramChange", 64 }, { 0xD5, "MMidiAfterTouch", 64 },
        { 0xE6, "MMidiPitchBend", 64 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        FSharedHolder<PMidiEvent> message(new PMidiEvent(c.status, 60, 64));
        message->setStart(1.5);
        message->setLength(0.25);
        FSharedHolder<MMidiEvent> event(MMidiEvent::createFromMessage(message.get()));
        ASSERT_TRUE(event);
        EXPECT_TRUE(event->isClass(c.className));
        EXPECT_EQ(event->getData1(), 60);
        EXPECT_EQ(event->getData2(), c.data2);
        EXPECT_EQ(event->getChannel(), c.status & 0x0F);
        EXPECT_EQ(event->getStart(), 1.5);
    }
    FSharedHolder<PMidiEvent> note(new PMidiEvent(0x90, 60, 64));
    note->setLength(0.25);
    FSharedHolder<MMidiEvent> noteEvent(MMidiEvent::createFromMessage(note.get()));
    EXPECT_EQ(noteEvent->getLength(), 0.25);
    FSharedHolder<PMidiEvent> clock(new PMidiEvent(0xF8, 0, 0));
    EXPECT_EQ(MMidiEvent::createFromMessage(clock.get()), nullptr);

    const std::uint8_t bytes[] { 0xF0, 0x43, 0x10, 0xF7 };
    FSharedHolder<PMidiEvent> sysex(new PSysexEvent(bytes, 4));
    FSharedHolder<MMidiEvent> sysexEvent(MMidiEvent::createFromMessage(sysex.get()));
    ASSERT_TRUE(sysexEvent && sysexEvent->isClass("MMidiSysex"));
    PSysexChunk* copied = static_cast<MMidiSysex*>(sysexEvent.get())->getPayload();
    EXPECT_NE(copied, static_cast<PSysexEvent*>(sysex.get())->getChunk());
    EXPECT_EQ(copied->getLength(), 4);
    EXPECT_EQ(sysexEvent->getChannel(), 0);
}

TEST(MMidiEvent, PartEventsBecomeMessages) {
    MMidiNote note;
    note.setData1(60);
    note.setData2(100);
    note.setData3(30);
    note.setChannel(3);
    note.setStart(480.0);
    note.setLength(240.0);
    FSharedHolder<PMidiEvent> message(note.createMessage());
    EXPECT_EQ(message->getStatus(), 0x93);
    EXPECT_EQ(message->getData2(), 100);
    EXPECT_EQ(message->getOffVelocity(), 0);
    EXPECT_EQ(message->getStart(), 480.0);
    EXPECT_EQ(message->getLength(), 240.0);

    const std::uint8_t bytes[] { 0xF0, 0x7E, 0xF7 };
    MMidiSysex sysex(bytes, 3);
    FSharedHolder<PMidiEvent> item(sysex.createMessage());
    ASSERT_TRUE(item->isKindOf("PSysexEvent"));
    EXPECT_EQ(static_cast<PSysexEvent*>(item.get())->getChunk(), sysex.getPayload());
}

TEST(MMidiSysex, ClonesShareThePayload) {
    const std::uint8_t bytes[] { 0xF0, 0x01, 0xF7 };
    MMidiSysex sysex(bytes, 3);
    EXPECT_EQ(sysex.getChannel(), 0xF0);
    FSharedHolder<MMidiSysex> clone(static_cast<MMidiSysex*>(sysex.clone()));
    EXPECT_EQ(clone->getPayload(), sysex.getPayload());
    sysex.getPayload()->appendByte(0x00);
    EXPECT_EQ(clone->getPayload()->getLength(), 4);
    std::ostringstream text;
    sysex.printOn(text);
    EXPECT_NE(text.str().find("Data -f0-01-f7-00"), std::string::npos) << text.str();
    EXPECT_EQ(MMidiSysex(bytes, 0).getPayload()->getLength(), 0);
}

TEST(MMidiEvent, RecordsHaveTheirWidthsAndOldVersionsNoFlags) {
    MMidiNote note;
    note.setStart(960.0);
    note.setChannel(2);
    note.setData1(64);
    note.setData2(99);
    note.setLength(120.0);
    note.moveStartKeepPlayed(950.0);
    note.setFlag(MEvent::mutedFlag | MEvent::operationMarkFlag, true);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(note.writeTo(&writer));
    }
    EXPECT_EQ(stream.getSize(), 37);

    struct Case {
        int storedVersion;
        bool muted;
        bool completeRead;
    };
    for (const Case& c : { Case { 1, true, true }, Case { 0, false, false } }) {
        SCOPED_TRACE(c.storedVersion);
        stream.rewind();
        VersionedReader reader(&stream, c.storedVersion);
        MMidiNote back;
        ASSERT_TRUE(back.readFrom(&reader));
        EXPECT_EQ(back.getStart(), 950.0);
        EXPECT_EQ(back.getChannel(), 2);
        EXPECT_EQ(back.getData2(), 99);
        EXPECT_EQ(back.isMuted(), c.muted);
        EXPECT_FALSE(back.hasFlag(MEvent::operationMarkFlag));
        if (c.completeRead) {
            EXPECT_EQ(back.getStartShift(), 10.0);
        }
    }

    const std::uint8_t bytes[] { 0xF0, 0x43, 0xF7 };
    MMidiSysex sysex(bytes, 3);
    MMidiSysex empty;
    FMemoryStream sysexStream;
    {
        FStreamArchive writer(&sysexStream, true);
        ASSERT_TRUE(sysex.writeTo(&writer));
        ASSERT_TRUE(empty.writeTo(&writer));
    }
    sysexStream.rewind();
    VersionedReader reader(&sysexStream, 1);
    MMidiSysex back;
    MMidiSysex backEmpty;
    ASSERT_TRUE(back.readFrom(&reader));
    ASSERT_TRUE(backEmpty.readFrom(&reader));
    EXPECT_EQ(back.getPayload()->getLength(), 3);
    EXPECT_EQ(back.getPayload()->byteAt(1), 0x43);
    EXPECT_EQ(back.getChannel(), 0xF0);
    EXPECT_EQ(backEmpty.getPayload()->getLength(), 0);
}
