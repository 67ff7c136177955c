// The frame order of the JACK client's waiting messages: a message sent late
// goes before those due after it, equal frames keep their arrival order across
// the wrap of the frame counter, and taking back what was read up to a mark
// keeps only its note-offs.

#include "platform/midi/JackFrameQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

JackFrameQueue::Message messageAt(std::uint32_t frame, std::uint8_t status, std::uint8_t data2, std::uint64_t mark) {
    JackFrameQueue::Message message;
    message.frame = frame;
    message.size = 3;
    message.readMark = mark;
    message.bytes = { status, 60, data2 };
    return message;
}

std::vector<std::uint64_t> drainMarks(JackFrameQueue& queue) {
    std::vector<std::uint64_t> marks;
    for (; !queue.isEmpty(); queue.popFront()) marks.push_back(queue.front().readMark);
    return marks;
}

TEST(JackFrameQueue, LateMessagesGoBeforeLaterFramesAndEqualFramesKeepTheirOrderAcrossTheWrap) {
    JackFrameQueue queue;
    const std::uint32_t nearWrap = 0xFFFFFF00u;
    ASSERT_TRUE(queue.insert(messageAt(nearWrap + 0x200, 0xF8, 0, 1)));
    ASSERT_TRUE(queue.insert(messageAt(nearWrap + 0x100, 0xF8, 0, 2)));
    ASSERT_TRUE(queue.insert(messageAt(nearWrap + 0x80, 0xF1, 0, 3)));
    ASSERT_TRUE(queue.insert(messageAt(nearWrap + 0x100, 0xF1, 0, 4)));
    ASSERT_TRUE(queue.insert(messageAt(nearWrap, 0x90, 100, 5)));
    EXPECT_EQ(drainMarks(queue), (std::vector<std::uint64_t> { 5, 3, 2, 4, 1 }));
}

TEST(JackFrameQueue, TakingBackUpToAMarkKeepsOnlyTheNoteOffsAndLaterMessages) {
    JackFrameQueue queue;
    queue.insert(messageAt(100, 0x90, 100, 1));
    queue.insert(messageAt(110, 0x80, 0, 2));
    queue.insert(messageAt(120, 0x91, 0, 3));
    queue.insert(messageAt(130, 0xB0, 7, 4));
    queue.insert(messageAt(90, 0x90, 90, 5));
    std::vector<std::uint64_t> noteOffs;
    queue.dropReadUpTo(4, [&](const JackFrameQueue::Message& message) { noteOffs.push_back(message.readMark); });
    EXPECT_EQ(noteOffs, (std::vector<std::uint64_t> { 2, 3 }));
    EXPECT_EQ(drainMarks(queue), (std::vector<std::uint64_t> { 5 }));
}

TEST(JackFrameQueue, AFullQueueRefusesAndMakesRoomAsItEmpties) {
    JackFrameQueue queue;
    for (int index = 0; index < JackFrameQueue::capacity; ++index)
        ASSERT_TRUE(queue.insert(messageAt(static_cast<std::uint32_t>(index), 0xF8, 0, index)));
    EXPECT_FALSE(queue.insert(messageAt(0, 0xF8, 0, 0)));
    queue.popFront();
    ASSERT_TRUE(queue.insert(messageAt(5, 0xF1, 0, 9999)));
    EXPECT_EQ(queue.getCount(), JackFrameQueue::capacity);
    const std::vector<std::uint64_t> marks = drainMarks(queue);
    EXPECT_EQ(marks[4], 5u);
    EXPECT_EQ(marks[5], 9999u) << "after the message of the same frame that came first";
}

}  // namespace
