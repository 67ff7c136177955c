// The mixer settings files: the eight commands, what each load takes from a file, and the
// files a load refuses whole.

#include "SendEffectTags.h"
#include "TableHostLink.h"

#include "collect/FMemoryStream.h"
#include "devices/PStudio.h"
#include "gui/tests/ScriptedFileDialog.h"
#include "gui/values/UValue.h"
#include "storage/FNFileSystem.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMixerSettingsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t bypassTag = ZSPMixerDevice::masterEffectsBypassTag;

std::vector<std::string> alertsShown;

void noteAlert(const char* text) {
    alertsShown.emplace_back(text);
}

std::int32_t wordAt(const FMemoryStream& stream, int offset) {
    const auto* b = reinterpret_cast<const unsigned char*>(stream.getData() + offset);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

void putWordAt(FMemoryStream& stream, int offset, std::int32_t word) {
    auto* b = reinterpret_cast<unsigned char*>(stream.getData() + offset);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(word) >> (24 - 8 * i));
}

// A host that stores a slot's state as its plug-in index and counts the states it placed.
struct InsertStateHost : TableHostLink {
    int placed { 0 };
    bool writeInsertState(int channel, int slot, FStream& out) const override {
        return out.writeInt32(getInsertEffect(channel, slot));
    }
    bool readInsertState(ZSPMixerDevice*, int channel, int slot, FStream& in) override {
        std::int32_t plugin = -1;
        if (!in.readInt32(plugin)) return false;
        ++placed;
        setInsertEffect(channel, slot, plugin);
        return true;
    }
    bool checkInsertState(FStream& in) override {
        std::int32_t plugin = -1;
        return in.readInt32(plugin);
    }
};

struct MixerSettingsFile : ::testing::Test {
    MixerSettingsFile() {
        alertsShown.clear();
        ZSPMixerSettingsFile::setAlert(&noteAlert);
        for (int number = 0; number < 3; ++number) {
            channels.push_back(mixer->createChannel(number, false, false));
            channels.back()->refreshParameters();
            volume(number).setValue(10000 + 1000 * number);
        }
        value(mfx0 + 3).setValue(20000);
        value(bypassTag).setValue(1);
    }
    ~MixerSettingsFile() override {
        ZSPMixerSettingsFile::setAlert(nullptr);
        mixer->release();
    }
    UValue& value(std::int32_t tag) { return *mixer->getParameter(tag); }
    UValue& volume(int channel) { return *channels[channel]->getParameter(ZSPChannel::volumeId); }
    void select(std::initializer_list<int> chosen) {
        for (ZSPChannel* channel : channels) channel->getParameter(ZSPChannel::selectId)->setValue(0);
        for (int n : chosen) channels[n]->getParameter(ZSPChannel::selectId)->setValue(1);
    }
    FSharedHolder<FMemoryStream> saved(int command) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        EXPECT_TRUE(ZSPMixerSettingsFile::save(*mixer, command, *stream));
        stream->rewind();
        return stream;
    }
    // Every channel's volume and the master's values changed after the save.
    void changeEverything() {
        for (int n = 0; n < 3; ++n) volume(n).setValue(1);
        value(mfx0 + 3).setValue(5);
        value(bypassTag).setValue(0);
    }
    std::vector<int> volumes() {
        std::vector<int> levels;
        for (int n = 0; n < 3; ++n) levels.push_back(volume(n).getValue());
        return levels;
    }

    InsertStateHost host;
    PStudio studio;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    std::vector<ZSPChannel*> channels;
};

// A file of everything, loaded with each load command: all of it, the selected channels in
// order, the master alone, or nothing at all for the master effects.
TEST_F(MixerSettingsFile, EachLoadTakesItsPartOfAFileOfEverything) {
    FSharedHolder<FMemoryStream> everything = saved(ZSPMixerSettingsFile::saveAll);
    const struct {
        int command;
        std::vector<int> selected;
        std::vector<int> volumes;
        int sendLevel;
        int bypass;
    } rows[] {
        { ZSPMixerSettingsFile::loadAll, {}, { 10000, 11000, 12000 }, 20000, 1 },
        { ZSPMixerSettingsFile::loadSelected, { 1, 2 }, { 1, 10000, 11000 }, 5, 0 },
        { ZSPMixerSettingsFile::loadMaster, {}, { 1, 1, 1 }, 20000, 1 },
        { ZSPMixerSettingsFile::loadMasterEffects, {}, { 1, 1, 1 }, 5, 0 },
    };
    for (const auto& row : rows) {
        changeEverything();
        select({});
        for (int n : row.selected) channels[n]->getParameter(ZSPChannel::selectId)->setValue(1);
        everything->rewind();
        EXPECT_TRUE(ZSPMixerSettingsFile::load(*mixer, row.command, *everything)) << row.command;
        EXPECT_EQ(volumes(), row.volumes) << row.command;
        EXPECT_EQ(value(mfx0 + 3).getValue(), row.sendLevel) << row.command;
        EXPECT_EQ(value(bypassTag).getValue(), row.bypass) << row.command;
    }
    EXPECT_TRUE(alertsShown.empty());
}

// Saved selected channels go into the selected channels in order; the master effects file
// brings back the bypass and nothing else.
TEST_F(MixerSettingsFile, SelectedChannelsAndMasterEffectsRoundTrip) {
    select({ 0, 2 });
    FSharedHolder<FMemoryStream> selected = saved(ZSPMixerSettingsFile::saveSelected);
    FSharedHolder<FMemoryStream> effects = saved(ZSPMixerSettingsFile::saveMasterEffects);
    changeEverything();
    select({ 1, 2 });
    EXPECT_TRUE(ZSPMixerSettingsFile::load(*mixer, ZSPMixerSettingsFile::loadSelected, *selected));
    EXPECT_EQ(volumes(), (std::vector<int> { 1, 10000, 12000 }));
    EXPECT_TRUE(ZSPMixerSettingsFile::load(*mixer, ZSPMixerSettingsFile::loadMasterEffects, *effects));
    EXPECT_EQ(value(bypassTag).getValue(), 1);
    EXPECT_EQ(value(mfx0 + 3).getValue(), 5) << "the master effects file holds no input levels";

    changeEverything();
    select({ 0 });
    EXPECT_TRUE(ZSPMixerSettingsFile::load(*mixer, ZSPMixerSettingsFile::loadSelected, *selected));
    EXPECT_EQ(volumes(), (std::vector<int> { 10000, 1, 1 })) << "no selected channel left for the second chunk";
}

// A channel chunk whose channel is gone ends a load of everything: later chunks stay unread.
TEST_F(MixerSettingsFile, AChannelThatIsGoneEndsALoadOfEverything) {
    FSharedHolder<FMemoryStream> everything = saved(ZSPMixerSettingsFile::saveAll);
    changeEverything();
    mixer->removeChannel(channels[1]);
    channels.erase(channels.begin() + 1);
    EXPECT_TRUE(ZSPMixerSettingsFile::load(*mixer, ZSPMixerSettingsFile::loadAll, *everything));
    EXPECT_EQ(volume(0).getValue(), 10000);
    EXPECT_EQ(volume(1).getValue(), 1) << "the chunk of channel 2 comes after the missing one";
    EXPECT_EQ(value(mfx0 + 3).getValue(), 5) << "so does the master";
}

// Another kind of file, a cut one or one whose chunk sizes lie is refused with the message,
// and nothing of it is applied, not even the chunks before the damage.
TEST_F(MixerSettingsFile, AFileOfAnotherKindOrADamagedOneIsRefusedWhole) {
    FSharedHolder<FMemoryStream> everything = saved(ZSPMixerSettingsFile::saveAll);
    const int length = everything->getLength();
    const int firstChunkSize = wordAt(*everything, 16);
    auto copy = [&](int bytes) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        stream->writeBytes(everything->getData(), bytes);
        stream->rewind();
        return stream;
    };
    FSharedHolder<FMemoryStream> wave = copy(length);
    putWordAt(*wave, 8, 0x57415645);  // WAVE
    FSharedHolder<FMemoryStream> lyingSize = copy(length);
    putWordAt(*lyingSize, 16, length);
    FSharedHolder<FMemoryStream> shortChunk = copy(length);
    putWordAt(*shortChunk, 16, firstChunkSize - 12);
    FSharedHolder<FMemoryStream> noForm = copy(0);
    noForm->writeBytes("not a settings file at all", 26);
    noForm->rewind();
    const struct {
        const char* what;
        FSharedHolder<FMemoryStream> stream;
    } refused[] {
        { "another form type", std::move(wave) },
        { "no chunk container", std::move(noForm) },
        { "a chunk larger than the file", std::move(lyingSize) },
        { "a channel record longer than its chunk", std::move(shortChunk) },
        { "cut inside the master record", copy(length - 9) },
        { "cut inside the last channel", copy(12 + 3 * (8 + firstChunkSize) - 20) },
    };
    changeEverything();
    for (const auto& row : refused) {
        alertsShown.clear();
        EXPECT_FALSE(ZSPMixerSettingsFile::load(*mixer, ZSPMixerSettingsFile::loadAll, *row.stream)) << row.what;
        EXPECT_EQ(alertsShown,
                  (std::vector<std::string> { "The file could not be opened because it contains invalid data." }))
            << row.what;
        EXPECT_EQ(volumes(), (std::vector<int> { 1, 1, 1 })) << row.what;
        EXPECT_EQ(value(mfx0 + 3).getValue(), 5) << row.what;
    }
}

// Checking a file reads the channels' insert states past: a refused file leaves the live
// plug-ins as they are, and a good one places each stored insert once.
TEST_F(MixerSettingsFile, ARefusedLoadLeavesTheLiveInsertsAndALoadPlacesEachOnce) {
    host.plugins = { "Gain", "Delay" };
    host.setInsertEffect(0, 1, 1);
    host.setInsertEffect(2, 3, 0);
    FSharedHolder<FMemoryStream> everything = saved(ZSPMixerSettingsFile::saveAll);
    host.setInsertEffect(0, 1, 0);
    host.setInsertEffect(2, 3, -1);
    FSharedHolder<FMemoryStream> cut(new FMemoryStream);
    cut->writeBytes(everything->getData(), everything->getLength() - 9);
    cut->rewind();

    EXPECT_FALSE(ZSPMixerSettingsFile::load(*mixer, ZSPMixerSettingsFile::loadAll, *cut));
    EXPECT_EQ(host.placed, 0);
    EXPECT_EQ(host.getInsertEffect(0, 1), 0);
    EXPECT_EQ(host.getInsertEffect(2, 3), -1);

    alertsShown.clear();
    EXPECT_TRUE(ZSPMixerSettingsFile::load(*mixer, ZSPMixerSettingsFile::loadAll, *everything))
        << (alertsShown.empty() ? std::string() : alertsShown.front());
    EXPECT_EQ(host.placed, 2);
    EXPECT_EQ(host.getInsertEffect(0, 1), 1);
    EXPECT_EQ(host.getInsertEffect(2, 3), 0);
}

// The menu's handler asks for the file with the command's title, saves or loads it, and
// does nothing after Cancel.
TEST_F(MixerSettingsFile, TheCommandsAskForTheFileWithTheirTitles) {
    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    ScriptedFileDialog dialog(folder.getPath());
    dialog.name = "Mix.zmx";
    ASSERT_TRUE(ZSPMixerSettingsFile::runCommand(mixer, ZSPMixerSettingsFile::saveAll));
    changeEverything();
    ASSERT_TRUE(ZSPMixerSettingsFile::runCommand(mixer, ZSPMixerSettingsFile::loadAll));
    EXPECT_EQ(volumes(), (std::vector<int> { 10000, 11000, 12000 }));
    EXPECT_EQ(value(mfx0 + 3).getValue(), 20000);
    dialog.cancel = true;
    EXPECT_FALSE(ZSPMixerSettingsFile::runCommand(mixer, ZSPMixerSettingsFile::saveMaster));
    dialog.cancel = false;
    dialog.name = "Missing.zmx";
    EXPECT_FALSE(ZSPMixerSettingsFile::runCommand(mixer, ZSPMixerSettingsFile::loadMaster));
    EXPECT_FALSE(ZSPMixerSettingsFile::runCommand(mixer, 5111));
    EXPECT_EQ(dialog.captions, (std::vector<std::string> { "Save All ZSP Mixer Settings", "Load All ZSP Mixer Settings",
                                                           "Save ZSP Master and Sends", "Load ZSP Master and Sends" }));
}

// python3 walks a saved file as a chunk container: the form size, the form type, one
// channel chunk per channel with its identifier, then the master record's version.
TEST_F(MixerSettingsFile, PeerPythonWalksTheChunksOfASavedFile) {
    testsupport::TemporaryFolder folder;
    FSharedHolder<FMemoryStream> everything = saved(ZSPMixerSettingsFile::saveAll);
    testsupport::writeFile(folder.file("all.zmx"),
                           std::string(everything->getData(), static_cast<std::size_t>(everything->getLength())));
    const std::string script = "import struct,sys\n"
                               "d=open(sys.argv[1],'rb').read()\n"
                               "magic,size,form=struct.unpack('>4sI4s',d[:12])\n"
                               "out=[magic.decode(),str(size==len(d)-12),form.decode()]\n"
                               "p=12\n"
                               "while p+8<=len(d):\n"
                               "  cid,n=struct.unpack('>4sI',d[p:p+8])\n"
                               "  first=struct.unpack('>I',d[p+8:p+12])[0]\n"
                               "  out.append('%s:%08x'%(cid.decode(),first))\n"
                               "  p+=8+n\n"
                               "print(' '.join(out+[str(p==len(d))]))\n";
    testsupport::writeFile(folder.file("walk.py"), script);
    const std::string printed =
        testsupport::runCommand("python3 '" + folder.file("walk.py") + "' '" + folder.file("all.zmx") + "'");
    EXPECT_EQ(printed, "RIFF True ZSMX CHAN:01000000 CHAN:01000100 CHAN:01000200 MAST:54320007 True\n");
}

}  // namespace
