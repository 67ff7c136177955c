// The SoundFont device on a FluidSynth synthesizer with its own JACK client on
// a jackd with the dummy backend: banks loaded from TimGM6mb.sf2 under bank
// numbers, the set record as python's struct reads it, the bank and program
// messages, and a note played through the "JACK MIDI" interface heard at the
// synthesizer's output.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "gui/grid/UStringList.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiString.h"
#include "midi/soundfont/PSoundFontDevice.h"
#include "midi/soundfont/PSoundFontPanel.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/soundfont/SoundFontManager.h"
#include "platform/soundfont/SoundFontSynth.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;
using testsupport::JackServer;
using testsupport::waitUntil;

namespace {

constexpr const char* bankFile { "/usr/share/sounds/sf2/TimGM6mb.sf2" };
constexpr const char* clientName { "tvxsoundfont" };

std::vector<std::uint8_t> bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class SoundFontPeer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(bankFile)) << "timgm6mb-soundfont is installed by scripts/install-deps";
        ASSERT_TRUE(server.running());
        std::unique_ptr<SoundFontSynth> made = SoundFontSynth::create(clientName, bankFile);
        ASSERT_TRUE(made);
        synth = made.get();
        index = SoundFontManager::addDevice(std::move(made));
        studio = std::make_unique<PStudio>();
        device = new PSoundFontDevice(synth->getName().c_str(), index);
        studio->addDevice(device, 3);
        device->release();
        ASSERT_TRUE(synth->open());
        // Small files of five-character names, for set records of known length.
        for (const char* name : { "a.sf2", "b.sf2", "c.sf2" })
            std::filesystem::create_symlink(bankFile, folder.file(name));
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.getPath());
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        for (int i = 0; studio && i < studio->getDeviceCount(); ++i) studio->getDevice(i)->deactivate();
        studio.reset();
        SoundFontManager::shutDown();
    }
    std::vector<int> loadedBanks() {
        std::vector<int> banks;
        for (int bank = 0; bank <= 127; ++bank)
            if (synth->isLoaded(bank)) banks.push_back(bank);
        return banks;
    }

    JackServer server;
    testsupport::TemporaryFolder folder;
    std::filesystem::path previous;
    SoundFontSynth* synth { nullptr };
    int index { -1 };
    std::unique_ptr<PStudio> studio;
    PSoundFontDevice* device { nullptr };
};

}  // namespace

// Banks 0, 1 and 5 taken: a new bank goes to 2; the list shows "001 " before
// the own bank's name and the programs' names of the file's presets.
TEST_F(SoundFontPeer, ANewBankTakesTheLowestFreeNumberAndTheListsNameTheFilesPresets) {
    ASSERT_TRUE(device->loadBank("a.sf2", 1));
    ASSERT_TRUE(device->loadBank("b.sf2", 5));
    EXPECT_EQ(device->findFreeBank(), 2);
    ASSERT_TRUE(device->loadBank("c.sf2", -1));
    EXPECT_EQ(loadedBanks(), (std::vector<int> { 0, 1, 2, 5 }));

    FSharedHolder<PSoundFontPanel> panel(
        static_cast<PSoundFontPanel*>(device->openWindow(PSoundFontDevice::panelKind)));
    panel->retain();
    UStringList* banks = panel->getBankList();
    ASSERT_GE(banks->getCount(), 4);
    EXPECT_EQ(std::string(banks->getString(0)), "001 TimGM6mb");
    EXPECT_EQ(std::string(banks->getString(1)), "002 a");
    panel->chooseBank(1);
    ASSERT_EQ(panel->getPatchList()->getCount(), 128);
    EXPECT_EQ(std::string(panel->getPatchList()->getString(0)).substr(0, 4), "001 ");
    EXPECT_NE(std::string(panel->getPatchList()->getString(0)), "001 Empty") << "TimGM6mb has a piano at program 1";
    ASSERT_TRUE(device->clearPreset(1, 0));
    panel->refill();
    panel->chooseBank(1);
    EXPECT_EQ(std::string(panel->getPatchList()->getString(0)), "001 Empty");

    // Bank select for bank number 5 and a program change.
    const int five = 3;
    ASSERT_EQ(device->bankAt(five), 5);
    FSharedHolder<PMidiString> select(device->createBankSelect(0, five));
    ASSERT_TRUE(select);
    ASSERT_EQ(select->getCount(), 1);
    EXPECT_EQ(select->at(0)->getStatus(), 0xB0);
    EXPECT_EQ(select->at(0)->getData1(), 0);
    EXPECT_EQ(select->at(0)->getData2(), 5);
    FSharedHolder<PMidiString> change(device->createProgramChange(0, five, 10));
    EXPECT_EQ(change->at(0)->getStatus(), 0xC0);
    EXPECT_EQ(change->at(0)->getData1(), 10);
    EXPECT_EQ(device->createBankSelect(0, 40), nullptr) << "an index outside the list";
    panel->close();
}

// Banks 1 and 3 from five-character paths make a 36-byte record; a count of 0
// clears banks 1 to 127, a damaged record changes nothing, and with "Store in
// Project" off the record is the magic and a count of 0.
TEST_F(SoundFontPeer, SetRecordsHoldBankNumbersWithTheirPaths) {
    ASSERT_TRUE(device->loadBank("a.sf2", 1));
    ASSERT_TRUE(device->loadBank("b.sf2", 3));
    device->setStoredInProject(true);
    ASSERT_TRUE(device->saveSet(folder.file("set.sfs").c_str()));
    const std::vector<std::uint8_t> bytes = bytesOf(folder.file("set.sfs"));
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TSFS");
    const std::string parsed = testsupport::runCommand(
        "python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
        "m,c=struct.unpack_from('<4sI',d); o=8; r=[m.decode(),str(c)]\n"
        "for i in range(c):\n b,l=struct.unpack_from('<iI',d,o); o+=8; r+=[str(b),d[o:o+l].decode()]; o+=l\n"
        "print(' '.join(x.rstrip(chr(0)) for x in r), len(d)-o)\" " +
        folder.file("set.sfs"));
    EXPECT_EQ(parsed, "TSFS 2 1 a.sf2 3 b.sf2 0\n");

    // Saving to the name again leaves the file and writes a new one beside it.
    ASSERT_TRUE(device->loadBank("c.sf2", 4));
    ASSERT_TRUE(device->saveSet(folder.file("set.sfs").c_str()));
    EXPECT_EQ(bytesOf(folder.file("set.sfs")), bytes);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.getPath()))
        if (entry.path().extension() == ".sfs" && entry.path().filename() != "set.sfs")
            beside.push_back(entry.path().string());
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(bytesOf(beside[0]).size(), 50u);

    ASSERT_TRUE(device->loadSet(folder.file("set.sfs").c_str()));
    EXPECT_EQ(loadedBanks(), (std::vector<int> { 0, 1, 3 }));

    // A count beyond 127, and a path longer than the bytes left: nothing changes.
    for (const std::vector<std::uint8_t>& damaged :
         { std::vector<std::uint8_t> { 'T', 'S', 'F', 'S', 200, 0, 0, 0 },
           std::vector<std::uint8_t> { 'T', 'S', 'F', 'S', 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0, 0, 'x' } }) {
        FMemoryStream stream;
        stream.writeBytes(damaged.data(), static_cast<int>(damaged.size()));
        stream.rewind();
        EXPECT_TRUE(device->readSet(&stream));
        EXPECT_EQ(loadedBanks(), (std::vector<int> { 0, 1, 3 }));
    }
    FMemoryStream empty;
    const std::uint8_t none[] { 'T', 'S', 'F', 'S', 0, 0, 0, 0 };
    empty.writeBytes(none, sizeof none);
    empty.rewind();
    EXPECT_TRUE(device->readSet(&empty));
    EXPECT_EQ(loadedBanks(), (std::vector<int> { 0 }));

    device->setStoredInProject(false);
    FMemoryStream off;
    ASSERT_TRUE(device->writeSet(&off));
    EXPECT_EQ(off.getSize(), 8);
}

// A note played into the device reaches the synthesizer through the "JACK
// MIDI" interface, whose port the device takes out of the studio's list, and
// is heard at the synthesizer's output.
TEST_F(SoundFontPeer, ANotePlayedIntoTheDeviceIsHeardAtTheSynthesizersOutput) {
    std::shared_ptr<JackMidiClient> client = JackMidiClient::open();
    ASSERT_TRUE(client);
    auto* jack = new PJackMidiDevice(client);
    studio->addDevice(jack, PJackMidiDevice::studioFlags);
    jack->release();
    ASSERT_TRUE(jack->activate());
    ASSERT_NE(jack->findInput(synth->getMidiPort().c_str()), nullptr);
    testsupport::JackCapture capture(server.name(), static_cast<std::size_t>(JackServer::rate) * 4);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo(clientName));
    ASSERT_TRUE(device->activate());
    ASSERT_EQ(device->getOutput(0)->getConnectionCount(), 1);
    PPort* synthPort = device->getOutput(0)->getConnection(0);
    EXPECT_EQ(studio->findPortIndex(synthPort, "PMidiEvent"), 0) << "withdrawn from the list";

    std::this_thread::sleep_for(300ms);
    const std::size_t quietUpTo = capture.captured();
    FSharedHolder<PMidiEvent> note(new PMidiEvent(0x90, 60, 110));
    device->getInput(0)->pushData(note.get());
    ASSERT_TRUE(waitUntil([&] { return capture.captured() > quietUpTo + JackServer::rate; }, 30s, 10ms));
    const std::vector<float> samples = capture.samples();
    float quiet = 0.0f;
    float loud = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i)
        (i < quietUpTo ? quiet : loud) = std::max(i < quietUpTo ? quiet : loud, std::fabs(samples[i]));
    EXPECT_LT(quiet, 1e-4f);
    EXPECT_GT(loud, 0.01f) << "the piano is heard";

    ASSERT_TRUE(device->deactivate());
    EXPECT_GT(studio->findPortIndex(synthPort, "PMidiEvent"), 0) << "back in the list";
}

// Once a note has rung out, the synthesizer rests: its outputs carry exact zeros
// (FluidSynth rendering silence leaves a tiny offset), reached from a tail already far
// below hearing, and a note after the rest starts as promptly as the one before it.
TEST_F(SoundFontPeer, ASynthesizerRestsOnceANoteHasRungOutAndWakesForTheNext) {
    testsupport::JackMidiPeer peer("tvxsoundfontpeer");
    ASSERT_TRUE(peer.ready());
    constexpr std::size_t rate = JackServer::rate;
    testsupport::JackCapture capture(server.name(), rate * 12);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo(clientName));
    ASSERT_EQ(jack_connect(capture.jack(), peer.outputPort().c_str(), synth->getMidiPort().c_str()), 0);
    std::this_thread::sleep_for(200ms);

    const auto playNote = [&] {
        ASSERT_TRUE(peer.send({ 0x90, 60, 110 }));
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(peer.send({ 0x80, 60, 0 }));
    };
    playNote();
    const std::size_t firstOff = capture.captured();
    ASSERT_TRUE(waitUntil([&] { return capture.captured() > firstOff + 4 * rate; }, 30s, 10ms));
    playNote();
    const std::size_t secondOff = capture.captured();
    ASSERT_TRUE(waitUntil([&] { return capture.captured() > secondOff + rate / 2; }, 30s, 10ms));

    const std::vector<float> samples = capture.samples();
    const auto onset = [&](std::size_t from) {
        std::size_t at = from;
        while (at < samples.size() && std::fabs(samples[at]) < 1e-3f) ++at;
        return at;
    };
    const std::size_t first = onset(0);
    // The first note's release has faded well before the second is sent, 4 s after it.
    const std::size_t second = onset(firstOff + 2 * rate);
    ASSERT_LT(second, samples.size());
    // The longest run of exact zeros between the notes, and where it begins.
    std::size_t run = 0;
    std::size_t longest = 0;
    std::size_t longestStart = 0;
    for (std::size_t i = firstOff; i < second; ++i) {
        run = samples[i] == 0.0f ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            longestStart = i + 1 - run;
        }
    }
    EXPECT_GT(longest, rate) << "the synthesizer rests for more than a second between the notes";
    float beforeRest = 0.0f;
    for (std::size_t i = longestStart - std::min<std::size_t>(longestStart, rate / 10); i < longestStart; ++i)
        beforeRest = std::max(beforeRest, std::fabs(samples[i]));
    EXPECT_LT(beforeRest, 1e-6f) << "the tail had died away when the synthesizer came to rest";

    // Each note begins as long after its message left as the other.
    const std::vector<testsupport::JackMidiPeer::Departure> sent = peer.departures();
    ASSERT_EQ(sent.size(), 4u);
    const auto delay = [&](std::size_t at, const testsupport::JackMidiPeer::Departure& departure) {
        return static_cast<std::int64_t>(at) - static_cast<std::int64_t>(departure.frame - capture.firstFrame());
    };
    EXPECT_NEAR(delay(second, sent[2]), delay(first, sent[0]), 64) << "the note after the rest starts on time";
    float loudest = 0.0f;
    for (std::size_t i = second; i < std::min(samples.size(), second + rate / 4); ++i)
        loudest = std::max(loudest, std::fabs(samples[i]));
    EXPECT_GT(loudest, 0.01f) << "the note after the rest is heard";
}
