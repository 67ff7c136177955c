#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416FX.h"
#include "ds2416/DS2416SettingsFile.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "gui/tests/ScriptedFileDialog.h"
#include "gui/values/UValue.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ds2416test;

namespace {

std::vector<std::string> settingsAlerts;

void noteSettingsAlert(const char* text) {
    settingsAlerts.emplace_back(text);
}

constexpr const char* settingsInvalidData { "The file could not be opened because it contains invalid data." };

class DS2416SettingsFileTest : public DS2416Test {
protected:
    void SetUp() override {
        DS2416Test::SetUp();
        settingsAlerts.clear();
        DS2416SettingsFile::setAlert(&noteSettingsAlert);
        DS2416SettingsFile::install();
    }
    void TearDown() override {
        DS2416SettingsFile::setAlert(nullptr);
        DS2416Test::TearDown();
    }

    std::string saved(int command) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        EXPECT_TRUE(DS2416SettingsFile::save(*device, command, *stream));
        return std::string(stream->getData(), static_cast<std::size_t>(stream->getLength()));
    }
    void load(int command, const std::string& bytes) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        stream->writeBytes(bytes.data(), static_cast<int>(bytes.size()));
        stream->rewind();
        DS2416SettingsFile::load(*device, command, *stream);
    }
    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Every stored value of every channel, in list order.
    std::vector<int> everything() const {
        std::vector<int> values;
        for (int i = 0; i < device->getNumChannels(); ++i) {
            auto* each = static_cast<DS2416BaseChannel*>(device->getChannel(i));
            int first = 0;
            int last = -1;
            each->getTagRange(first, last);
            for (int tag = first; tag <= last; ++tag) values.push_back(each->getParameterValue(tag));
        }
        return values;
    }
    void selectInput(int id) { device->selectChannel(channel(id)); }
};

// Every replacement fails at its commit, as on a full disk.
class DS2416FullDiskFileSystem : public FNFileSystem {
public:
    bool commitReplacement(FFileStream* replacement, FNPath*, int* errorCode, CmText* errorText) override {
        discardReplacement(replacement);
        if (errorCode != nullptr) *errorCode = 28;
        if (errorText != nullptr) errorText->assign("No space left on device");
        return false;
    }
};

std::int32_t settingsWordAt(const std::string& bytes, std::size_t offset) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

}  // namespace

TEST_F(DS2416SettingsFileTest, EqAndDynamicsFilesHaveTheirSizesAndTagOrder) {
    ASSERT_NE(start(1), nullptr);
    selectInput(3);
    edit(3, 21, 40);
    const std::string eq = saved(DS2416SettingsFile::saveEq);
    const std::string dynamics = saved(DS2416SettingsFile::saveDynamics);
    EXPECT_EQ(eq.size(), 184u);
    EXPECT_EQ(dynamics.size(), 136u);
    EXPECT_EQ(eq.substr(0, 4), "RIFF");
    EXPECT_EQ(settingsWordAt(eq, 4), 184 - 12);
    EXPECT_EQ(eq.substr(8, 8), "DSMXCEQS");
    EXPECT_EQ(settingsWordAt(eq, 16), 164);
    EXPECT_EQ(settingsWordAt(eq, 20), 20);
    EXPECT_EQ(settingsWordAt(eq, 24), 20);
    EXPECT_EQ(settingsWordAt(eq, 32), 21);
    EXPECT_EQ(settingsWordAt(eq, 36), value(3, 21)->getValue());
    EXPECT_EQ(dynamics.substr(12, 4), "CDYN");
    const std::vector<int> dynamicsTags { 41, 42, 43, 44, 45, 46, 47, 48, 50, 51, 52, 53, 54, 55 };
    for (std::size_t i = 0; i < dynamicsTags.size(); ++i)
        EXPECT_EQ(settingsWordAt(dynamics, 24 + 8 * i), dynamicsTags[i]);
}

TEST_F(DS2416SettingsFileTest, AChunkOnlyItsOwnCommandUsesChangesNothingElse) {
    ASSERT_NE(start(1), nullptr);
    selectInput(2);
    const std::string eq = saved(DS2416SettingsFile::saveEq);
    const std::string mixer = saved(DS2416SettingsFile::saveMixer);
    edit(2, 21, value(2, 21)->getValue() == 5 ? 6 : 5);
    const std::vector<int> before = everything();
    const int commands[] { DS2416SettingsFile::loadDynamics, DS2416SettingsFile::loadEffect,
                           DS2416SettingsFile::loadMixer };
    for (int command : commands) {
        load(command, eq);
        EXPECT_EQ(everything(), before) << command;
    }
    // A mixer file's channel chunks end an EQ load at once.
    load(DS2416SettingsFile::loadEq, mixer);
    EXPECT_EQ(everything(), before);
    load(DS2416SettingsFile::loadEq, eq);
    EXPECT_NE(everything(), before);
    EXPECT_TRUE(settingsAlerts.empty());
}

TEST_F(DS2416SettingsFileTest, UnusedChunksAreSkippedByTheirSize) {
    ASSERT_NE(start(1), nullptr);
    selectInput(4);
    const std::string eq = saved(DS2416SettingsFile::saveEq);
    const std::string dynamics = saved(DS2416SettingsFile::saveDynamics);
    // One container with the EQ chunk first, then the dynamics chunk.
    std::string both = eq + dynamics.substr(12);
    const std::uint32_t size = static_cast<std::uint32_t>(both.size() - 12);
    for (int i = 0; i < 4; ++i) both[4 + i] = static_cast<char>(size >> (24 - 8 * i));
    const int threshold = value(4, 46)->getValue();
    edit(4, 46, threshold == 0 ? 1 : 0);
    load(DS2416SettingsFile::loadDynamics, both);
    EXPECT_EQ(value(4, 46)->getValue(), threshold);
}

TEST_F(DS2416SettingsFileTest, MixerFileFromTwoBoardsStopsAtTheFirstMissingId) {
    ASSERT_NE(start(2), nullptr);
    edit(10, 0, 77);
    edit(86, 5, 2);
    const std::string mixer = saved(DS2416SettingsFile::saveMixer);
    studio.reset();
    DS2416Device::unloadCardLibrary();
    flush();
    studio = std::make_unique<PStudio>();
    studio->activateDevices();
    ASSERT_NE(start(1), nullptr);
    load(DS2416SettingsFile::loadMixer, mixer);
    EXPECT_EQ(value(10, 0)->getValue(), 77);
    EXPECT_EQ(sim().board(0).channels[10].fader, 77);
    // Id 20 is the first the one-board card lacks; what follows it is not read.
    EXPECT_NE(value(86, 5)->getValue(), 2);
}

TEST_F(DS2416SettingsFileTest, LoadSelectedChannelTakesTheFirstChannelChunk) {
    ASSERT_NE(start(1), nullptr);
    edit(0, 0, 90);
    edit(1, 0, 20);
    const std::string mixer = saved(DS2416SettingsFile::saveMixer);
    edit(0, 0, 10);
    selectInput(1);
    load(DS2416SettingsFile::loadChannel, mixer);
    EXPECT_EQ(value(1, 0)->getValue(), 90);
    EXPECT_EQ(value(0, 0)->getValue(), 10);
}

TEST_F(DS2416SettingsFileTest, SaveEffectSavesTheShownUnit) {
    ASSERT_NE(start(2), nullptr);
    edit(84, DS2416FX::typeTag, 17);
    channel(84)->setParameterValue(DS2416BaseChannel::selectionTag, 1);
    const std::string effect = saved(DS2416SettingsFile::saveEffect);
    ASSERT_GE(effect.size(), 24u);
    EXPECT_EQ(effect.substr(12, 4), "DSFX");
    EXPECT_EQ(settingsWordAt(effect, 20), 84);
    EXPECT_EQ(effect.size(), 12u + 8 + 4 + 4 + 15 * 8);
    // Another unit shown: the file loads into it.
    channel(84)->setParameterValue(DS2416BaseChannel::selectionTag, 0);
    channel(83)->setParameterValue(DS2416BaseChannel::selectionTag, 1);
    load(DS2416SettingsFile::loadEffect, effect);
    EXPECT_EQ(value(83, DS2416FX::typeTag)->getValue(), 17);
    EXPECT_EQ(sim().board(0).effects[1].type, 17);
    // Nothing shown: nothing saved.
    channel(83)->setParameterValue(DS2416BaseChannel::selectionTag, 0);
    EXPECT_EQ(saved(DS2416SettingsFile::saveEffect).size(), 12u);
}

TEST_F(DS2416SettingsFileTest, DamagedFilesChangeNothing) {
    ASSERT_NE(start(1), nullptr);
    selectInput(0);
    const std::string mixer = saved(DS2416SettingsFile::saveMixer);
    edit(0, 0, value(0, 0)->getValue() == 3 ? 4 : 3);
    const std::vector<int> before = everything();
    std::string swapped = mixer;
    for (std::size_t i = 0; i + 4 <= swapped.size(); i += 4) std::reverse(swapped.begin() + i, swapped.begin() + i + 4);
    std::string wrongForm = mixer;
    wrongForm.replace(8, 4, "WAVE");
    std::string chunkPastEnd = mixer;
    chunkPastEnd[16] = '\x7f';
    const struct {
        const char* name;
        std::string bytes;
        bool alert;
    } cases[] {
        { "byte-swapped", swapped, true },     { "other form", wrongForm, true },     { "empty", "", true },
        { "chunk size", chunkPastEnd, false }, { "cut", mixer.substr(0, 30), false },
    };
    for (const auto& entry : cases) {
        settingsAlerts.clear();
        load(DS2416SettingsFile::loadMixer, entry.bytes);
        EXPECT_EQ(everything(), before) << entry.name;
        EXPECT_EQ(settingsAlerts.size(), entry.alert ? 1u : 0u) << entry.name;
        if (entry.alert && !settingsAlerts.empty()) {
            EXPECT_EQ(settingsAlerts[0], settingsInvalidData) << entry.name;
        }
    }
}

// A record whose pair count does not fit its chunk is skipped by the chunk's size;
// the records after it still load.
TEST_F(DS2416SettingsFileTest, ARecordTooLongForItsChunkIsSkipped) {
    ASSERT_NE(start(1), nullptr);
    edit(0, 0, 10);
    edit(1, 0, 20);
    const std::string mixer = saved(DS2416SettingsFile::saveMixer);
    edit(0, 0, 30);
    edit(1, 0, 40);
    std::string hugePairs = mixer;
    hugePairs[24] = '\x7f';
    load(DS2416SettingsFile::loadMixer, hugePairs);
    EXPECT_EQ(value(0, 0)->getValue(), 30);
    EXPECT_EQ(value(1, 0)->getValue(), 20);
    EXPECT_TRUE(settingsAlerts.empty());
}

TEST_F(DS2416SettingsFileTest, TheDialogsRememberEachKindsFolder) {
    ASSERT_NE(start(1), nullptr);
    selectInput(0);
    testsupport::TemporaryFolder eqFolder;
    testsupport::TemporaryFolder mixFolder;
    FNFileSystem files;
    ScriptedFileDialog dialog(eqFolder.getPath());
    dialog.name = "Vocal.dseq";
    device->runFileCommand(DS2416SettingsFile::saveEq);
    EXPECT_EQ(readAll(eqFolder.file("Vocal.dseq")).size(), 184u);
    dialog.folder = mixFolder.getPath();
    dialog.name = "All.dsmix";
    device->runFileCommand(DS2416SettingsFile::saveMixer);
    dialog.cancel = true;
    device->runFileCommand(DS2416SettingsFile::loadEq);
    device->runFileCommand(DS2416SettingsFile::loadMixer);
    device->runFileCommand(11);
    ASSERT_EQ(dialog.startFolders.size(), 4u);
    EXPECT_EQ(dialog.startFolders[2], eqFolder.getPath());
    EXPECT_EQ(dialog.startFolders[3], mixFolder.getPath());
    EXPECT_EQ(dialog.captions,
              (std::vector<std::string> { "Save Channel EQ Settings", "Save All DS2416 Mixer Settings",
                                          "Load Channel EQ Settings", "Load All DS2416 Mixer Settings" }));
    FNPath stored(FNPath::folderKind);
    ASSERT_TRUE(stored.loadDefaultPath("DS2416 Mixer Setting"));
    EXPECT_EQ(std::string(stored.fullPath().getChars()), mixFolder.getPath());
}

TEST_F(DS2416SettingsFileTest, AFailedSaveLeavesNoFileAndSaysWhy) {
    ASSERT_NE(start(1), nullptr);
    selectInput(0);
    testsupport::TemporaryFolder folder;
    DS2416FullDiskFileSystem files;
    ScriptedFileDialog dialog(folder.getPath());
    dialog.name = "Vocal.dseq";
    device->runFileCommand(DS2416SettingsFile::saveEq);
    EXPECT_EQ(settingsAlerts, std::vector<std::string> { "No space left on device" });
    EXPECT_FALSE(std::filesystem::exists(folder.file("Vocal.dseq")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.getPath()));
}

TEST_F(DS2416SettingsFileTest, PeerPythonStructWalksEachKindsChunks) {
    ASSERT_NE(start(2), nullptr);
    selectInput(0);
    channel(82)->setParameterValue(DS2416BaseChannel::selectionTag, 1);
    testsupport::TemporaryFolder folder;
    const char* names[] { "eq", "dyn", "fx", "chan", "mix" };
    for (int command = DS2416SettingsFile::saveEq; command <= DS2416SettingsFile::saveMixer; ++command)
        testsupport::writeFile(folder.file(names[command - 1]), saved(command));
    const std::string script = "import struct,sys\n"
                               "for f in sys.argv[1:]:\n"
                               "  d=open(f,'rb').read()\n"
                               "  magic,size,form=struct.unpack('>4sI4s',d[:12])\n"
                               "  out=[magic.decode(),str(size==len(d)-12),form.decode()]\n"
                               "  p=12\n"
                               "  while p+8<=len(d):\n"
                               "    cid,n=struct.unpack('>4sI',d[p:p+8])\n"
                               "    out.append('%s:%d'%(cid.decode(),struct.unpack('>i',d[p+8:p+12])[0]))\n"
                               "    p+=8+n\n"
                               "  print(' '.join(out[:6]+[str(len(out)-3),str(p==len(d))]))\n";
    testsupport::writeFile(folder.file("walk.py"), script);
    std::string command = "python3 '" + folder.file("walk.py") + "'";
    for (const char* name : names) command += " '" + folder.file(name) + "'";
    EXPECT_EQ(testsupport::runCommand(command), "RIFF True DSMX CEQS:20 1 True\n"
                                                "RIFF True DSMX CDYN:14 1 True\n"
                                                "RIFF True DSMX DSFX:82 1 True\n"
                                                "RIFF True DSMX CHAN:0 CHAN:82 2 True\n"
                                                "RIFF True DSMX CHAN:0 CHAN:1 CHAN:2 " +
                                                    std::to_string(device->getNumChannels()) + " True\n");
}

TEST_F(DS2416SettingsFileTest, PeerSoxWaveGetsTheInvalidDataAlert) {
    ASSERT_NE(start(1), nullptr);
    testsupport::TemporaryFolder folder;
    const std::string wave = folder.file("tone.wav");
    testsupport::runCommand("timeout 20 sox -n -r 8000 -c 1 -b 16 '" + wave + "' synth 0.01 sine 440 2>&1");
    const std::string bytes = readAll(wave);
    ASSERT_GT(bytes.size(), 44u);
    ASSERT_EQ(bytes.substr(0, 4), "RIFF");
    const std::vector<int> before = everything();
    load(DS2416SettingsFile::loadMixer, bytes);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(settingsAlerts, std::vector<std::string> { settingsInvalidData });
}
