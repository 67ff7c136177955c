#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416BusAuxSetup.h"
#include "ds2416/DS2416Channel.h"
#include "ds2416/DS2416ChannelWindowSetup.h"
#include "ds2416/DS2416ColumnConfigEntry.h"
#include "ds2416/DS2416InputChannel.h"
#include "ds2416/DS2416MixerSetup.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <fstream>
#include <string>
#include <vector>

using namespace ds2416test;

namespace {

using Bytes = std::vector<char>;

// The record in the settings' byte order (big-endian), with a marker int after it.
Bytes recordOf(const DS2416Device& device, std::int32_t marker = 0x7E7E7E7E) {
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive archive(&stream, true);
        EXPECT_TRUE(device.writeTo(&archive));
    }
    stream.writeInt32(marker);
    stream.truncateAtPosition();
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

struct ReadResult {
    bool read { false };
    std::int32_t after { 0 };  // the int that follows where reading stopped
};

ReadResult readRecord(DS2416Device& device, const Bytes& bytes) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
    ReadResult result;
    {
        FStreamArchive archive(&stream, false);
        result.read = device.readFrom(&archive);
    }
    stream.readInt32(result.after);
    return result;
}

void putInt(Bytes& bytes, std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// Walks the record field by field with Python's struct module and prints what it found.
constexpr const char* recordWalkScript = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
pos = 0
def take(fmt):
    global pos
    values = struct.unpack_from('>' + fmt, data, pos)
    pos += struct.calcsize('>' + fmt)
    return values
version, length = take('ii')
start = pos - 4
count, = take('i')
header = take('i' * count)
n, = take('i')
ids = []
for _ in range(n):
    cid, pairs = take('iI')
    tags = [take('ii')[0] for _ in range(pairs)]
    assert tags == list(range(tags[0] if tags else 0, (tags[0] if tags else 0) + pairs)), tags
    ids.append((cid, pairs))
take('iiii'); take('I'); entries, = take('i')
for _ in range(entries): take('iii')
collapsed, = take('h')
take('iiii'); take('I')
take('iiii'); take('i')
names = []
m, = take('i')
for _ in range(m):
    cid, size = take('ii')
    names.append(data[pos:pos + size - 1].decode() if size else '')
    pos += size
assert pos == start + length, (pos, start + length)
marker, = take('i')
print(version, count, ' '.join(str(h) for h in header), n, ids[0][1], ids[-1][1], entries, collapsed, m, names[0], names[-1], hex(marker))
)";

}  // namespace

TEST_F(DS2416Test, TheRecordRoundTripsByteForByte) {
    ASSERT_NE(start(1), nullptr);
    edit(3, DS2416Channel::volumeId, 88);
    edit(3, DS2416InputChannel::busEnableId(5), 1);
    channel(50)->setChannelName("Drums");
    device->getMixerSetup()->getColumnConfig().set(3, 1, 12);
    device->getMixerSetup()->setCollapsed(false);
    device->getBusAuxSetup()->setScrollPosition(7);
    // Reading restores the channels in order and leaves the last one selected.
    device->selectChannel(channel(48));
    const Bytes first = recordOf(*device);

    // A second run of the program reads it into a fresh device.
    studio.reset();
    DS2416Device::unloadCardLibrary();
    studio = std::make_unique<PStudio>();
    studio->activateDevices();
    ASSERT_NE(start(1), nullptr);
    EXPECT_EQ(sim().board(0).channels[3].fader, 127);
    const ReadResult result = readRecord(*device, first);
    EXPECT_TRUE(result.read);
    EXPECT_EQ(result.after, 0x7E7E7E7E);
    EXPECT_EQ(sim().board(0).channels[3].fader, 88);
    EXPECT_EQ(sim().board(0).channels[3].busAssign[5], 2);
    EXPECT_EQ(channel(50)->getNameText(), "Drums");
    EXPECT_EQ(recordOf(*device), first);
}

TEST_F(DS2416Test, PeerPythonStructWalksTheRecordToItsLength) {
    ASSERT_NE(start(1), nullptr);
    channel(0)->setChannelName("Kick");
    device->getMixerSetup()->getColumnConfig().set(0, 2, 13);
    const Bytes record = recordOf(*device);
    testsupport::TemporaryFolder folder;
    std::ofstream(folder.file("walk.py")) << recordWalkScript;
    std::ofstream(folder.file("record.bin"), std::ios::binary).write(record.data(), std::streamsize(record.size()));
    const std::string walked =
        testsupport::runCommand("timeout 60 python3 " + folder.file("walk.py") + " " + folder.file("record.bin"));
    // Version 3, four header ints (meter mode, speed, peak hold, Read), 43 channels
    // (input 0 keeps ids 0..101, the clock section tags 1..5), one column entry, collapsed,
    // the names.
    EXPECT_EQ(walked, "3 4 1 1 0 0 43 102 5 1 1 43 Kick Wordclock Settings 1 0x7e7e7e7e\n");
}

TEST_F(DS2416Test, ATwoBoardRecordReadOnOneBoardEndsAtItsLength) {
    ASSERT_NE(start(2), nullptr);
    edit(25, DS2416Channel::volumeId, 10);
    edit(2, DS2416Channel::volumeId, 20);
    const Bytes twoBoards = recordOf(*device, 0x12345678);
    studio.reset();
    DS2416Device::unloadCardLibrary();
    studio = std::make_unique<PStudio>();
    studio->activateDevices();
    ASSERT_NE(start(1), nullptr);
    const ReadResult result = readRecord(*device, twoBoards);
    EXPECT_TRUE(result.read);
    EXPECT_EQ(result.after, 0x12345678);
    EXPECT_EQ(sim().board(0).channels[2].fader, 20);
    EXPECT_EQ(device->getNumChannels(), 43);
}

TEST_F(DS2416Test, DamagedRecordsAreRefusedBeforeReadingPastTheirBytes) {
    ASSERT_NE(start(1), nullptr);
    const Bytes good = recordOf(*device);
    // Offsets: version 0, length 4, header count 8, four header ints 12..27, channel count 28,
    // first channel id 32, its pair count 36.
    const struct {
        const char* what;
        std::size_t at;
        std::int32_t value;
    } cases[] {
        { "length past the stream", 4, 1 << 30 },
        { "negative length", 4, -8 },
        { "header count past the record", 8, 1 << 20 },
        { "channel count above 90", 28, 91 },
        { "negative channel count", 28, -1 },
        { "pair count past the record", 36, 1 << 28 },
        { "pair count beyond every tag range", 36, 103 },
    };
    for (const auto& c : cases) {
        Bytes bad = good;
        putInt(bad, c.at, c.value);
        EXPECT_FALSE(readRecord(*device, bad).read) << c.what;
    }
    // A name length beyond the record: the last name's size field.
    Bytes bad = good;
    const std::size_t lastNameSize = good.size() - 4 - (std::string("Wordclock Settings 1").size() + 1) - 4;
    putInt(bad, lastNameSize, 1 << 24);
    EXPECT_FALSE(readRecord(*device, bad).read);
    EXPECT_EQ(channel(88)->getNameText(), "Wordclock Settings 1");
}

TEST_F(DS2416Test, OnlyTheUsersReadSwitchShowsTheAlert) {
    ASSERT_NE(start(1), nullptr);
    Bytes record = recordOf(*device);
    putInt(record, 24, 1);
    std::vector<std::string> alerts;
    {
        ModalScript script(controller, [&alerts](UWindow* front) {
            if (auto* alert = dynamic_cast<UAlert*>(front)) {
                alerts.emplace_back(alert->getText().getChars());
                alert->close();
            }
        });
        EXPECT_TRUE(readRecord(*device, record).read);
        EXPECT_TRUE(alerts.empty());
        device->getParameter(DS2416Device::readTag)->userSetValue(1);
    }
    EXPECT_EQ(alerts, std::vector<std::string> { "Automation is not implemented in this version of Tarvex." });
}

TEST(DS2416WindowSetup, AFrameLeftOf65536KeepsTheFrame) {
    const struct {
        int left;
        bool taken;
    } cases[] { { 65536, false }, { 0, true }, { 120, true }, { 0x20000, false }, { 0x10001, true } };
    for (const auto& c : cases) {
        DS2416ChannelWindowSetup stored;
        stored.setFrame(URect(c.left, 30, c.left + 200, 300));
        stored.setChannelIndex(4);
        FMemoryStream stream;
        {
            FStreamArchive archive(&stream, true);
            stored.writeTo(&archive);
        }
        stream.rewind();
        DS2416ChannelWindowSetup setup;
        {
            FStreamArchive archive(&stream, false);
            EXPECT_TRUE(setup.readFrom(&archive));
        }
        EXPECT_EQ(setup.getFrame().left, c.taken ? c.left : 350) << c.left;
        EXPECT_EQ(setup.getChannelIndex(), 4) << c.left;
    }
}

TEST(DS2416WindowSetup, ColumnKindsKeepOneEntryPerChannel) {
    DS2416MixerSetup setup;
    EXPECT_EQ(setup.getFrame(), URect(50, 50, 50, 50));
    EXPECT_FALSE(setup.hasStoredSize());
    EXPECT_TRUE(setup.isCollapsed());
    setup.getColumnConfig().set(7, 1, 12);
    setup.getColumnConfig().set(7, 2, 13);
    setup.getColumnConfig().set(2, 0, 11);
    ASSERT_EQ(setup.getColumnConfig().getCount(), 2);
    EXPECT_EQ(setup.getColumnConfig().find(7)->section1Kind, 13);
    DS2416MixerSetup copy;
    copy.getColumnConfig().set(40, 0, 0);
    copy.copyFrom(setup);
    ASSERT_EQ(copy.getColumnConfig().getCount(), 2);
    EXPECT_EQ(copy.getColumnConfig().at(1)->channelId, 2);
    EXPECT_EQ(copy.getColumnConfig().find(40), nullptr);
    // A stored count of 0 empties the configuration.
    DS2416MixerSetup empty;
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        empty.writeTo(&archive);
    }
    stream.rewind();
    {
        FStreamArchive archive(&stream, false);
        EXPECT_TRUE(copy.readFrom(&archive));
    }
    EXPECT_EQ(copy.getColumnConfig().getCount(), 0);
    EXPECT_TRUE(copy.isCollapsed());
}
