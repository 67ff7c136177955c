// The generic remote's description file: what imports, what leaves the
// remote unchanged, and what xmllint and iconv make of our exports.

#include "testsupport/remote/RemoteFixture.h"

#include "remote/PUniCmArray.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <string>

using namespace remotetest;

namespace {

using Entry = PUniRemoteControlEntry;
using Value = PUniRemoteBankValueEntry;

const std::string head = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n";
const std::string table = "<ctrltable name=\"Box\">\r\n"
                          "<ctrl><name>Knob</name><stat>176</stat><chan>2</chan><addr>21</addr><max>127</max>"
                          "<flags>3</flags></ctrl>\r\n"
                          "</ctrltable>\r\n";
const std::string bank = "<bank name=\"Main\">\r\n<entry ctrl=\"Knob\">\r\n"
                         "<value><device>ZSP Mixer</device><chan>4</chan><tag>1025</tag><flags>0</flags></value>\r\n"
                         "</entry>\r\n</bank>\r\n";

std::string description(const std::string& body) {
    return head + "<remotedescription version=\"1.0\">\r\n" + body + "</remotedescription>\r\n";
}

}  // namespace

class DescriptionFileTest : public RemoteTest {
protected:
    // The remote's whole state as the writer puts it.
    std::string exported() {
        const std::string path = folder.file("state.xml");
        EXPECT_TRUE(remote->exportDescription(path.c_str()));
        return testsupport::contentsOf(path);
    }
    bool importText(const std::string& text, const char* name = "in.xml") {
        testsupport::writeFile(folder.file(name), text);
        return remote->importDescription(folder.file(name).c_str());
    }
    // A map and two banks with layers, commands, a second device and a named channel.
    void buildRichState() {
        FSharedHolder<PUniRemoteControlMap> map(new PUniRemoteControlMap("R\xC3\xA9gie <A&B>"));
        map->addEntry(new Entry("Fader \"1\"", 176, 0, 7, 16383, Entry::receiveFlag | Entry::transmitFlag));
        map->addEntry(new Entry("Key", 144, 9, 36, 127, Entry::receiveFlag));
        map->addEntry(new Entry("Data", 2, 15, 0x1234, 16383, Entry::receiveFlag | Entry::relativeFlag));
        FSharedHolder<PUniRemoteBank> first(new PUniRemoteBank(map.get(), "Mix & Match"));
        first->addDevice("ZSP Mixer");
        first->addDevice("Generic Remote");
        first->addLayer("Shifted");
        first->addEntry(0, new Value(1025, 3, 0, Value::touchFlag, -1));
        first->addLayerEntry("Shifted", "Fader \"1\"", new Value(1026, -2, 0, Value::notAutomatedFlag, -1));
        first->addEntry(1, new Value(1024, -1, 1, 0, -1));
        first->addCommandEntry("Data", "Remote", "Bank Increment", 1, nullptr);
        install(map.get(), first.get());
        FSharedHolder<PUniRemoteBank> second(new PUniRemoteBank(map.get(), "Second"));
        second->addDevice("ZSP Mixer");
        second->addEntry(2, new Value(1027, 7, 0, Value::toggleFlag | Value::pushButtonFlag, -1));
        remote->addBank(second.get());
    }

    testsupport::TemporaryFolder folder;
};

TEST_F(DescriptionFileTest, InvalidFilesLeaveTheRemoteUnchanged) {
    const std::string before = exported();
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] {
        { "another encoding",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<remotedescription>" + table + bank + "</remotedescription>" },
        { "another declaration version", "<?xml version=\"1.1\" encoding=\"windows-1252\"?>\r\n<remotedescription>" +
                                             table + bank + "</remotedescription>" },
        { "no declaration", "<remotedescription>" + table + bank + "</remotedescription>" },
        { "another description version",
          head + "<remotedescription version=\"2.0\">" + table + bank + "</remotedescription>" },
        { "a table without a bank", description(table) },
        { "a bank before the table only", description(bank + table) },
        { "no closing tag", head + "<remotedescription version=\"1.0\">" + table + bank },
        { "a stray end tag in a bank", description(table + "<bank name=\"B\"></entry></bank>") },
        { "a bank without a name", description(table + "<bank><entry ctrl=\"Knob\"></entry></bank>") },
        { "a second control table", description(table + bank + table + bank) },
        { "a maximum below zero", description("<ctrltable name=\"T\"><ctrl><name>K</name><max>-1</max></ctrl>"
                                              "</ctrltable>" +
                                              bank) },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(importText(c.text)) << c.what;
        EXPECT_EQ(exported(), before) << c.what;
    }
    EXPECT_FALSE(remote->importDescription(folder.file("missing.xml").c_str()));
    testsupport::writeFile(folder.file("huge.xml"), description(table + bank) + std::string(5 << 20, ' '));
    EXPECT_FALSE(remote->importDescription(folder.file("huge.xml").c_str())) << "files above a few MB are refused";
    EXPECT_EQ(exported(), before);
}

// Values no MIDI message can carry: a negative kind or a channel outside the sixteen refuse the
// file; an address or a maximum beyond its kind's range is clamped; a name keeps 256 characters.
TEST_F(DescriptionFileTest, OutOfRangeControlValuesAreRefusedOrClamped) {
    const auto withControl = [](const std::string& fields) {
        return description("<ctrltable name=\"T\"><ctrl><name>Knob</name>" + fields + "</ctrl></ctrltable>\r\n" + bank);
    };
    const std::string before = exported();
    for (const char* refused :
         { "<stat>-5</stat>", "<chan>99999</chan>", "<chan>16</chan>", "<chan>-1</chan>", "<addr>-3</addr>" }) {
        EXPECT_FALSE(importText(withControl(refused))) << refused;
        EXPECT_EQ(exported(), before) << refused;
    }
    struct Case {
        const char* fields;
        int addr;
        std::int32_t max;
    };
    const Case clamped[] {
        { "<stat>176</stat><addr>99999</addr><max>999999999</max>", 127, 16383 },
        { "<stat>2</stat><addr>99999</addr><max>70000</max>", 32767, 16383 },
        { "<stat>4</stat><addr>300</addr><max>512</max>", 300, 512 },
        { "<stat>224</stat><chan>15</chan><addr>0</addr><max>16383</max>", 0, 16383 },
    };
    for (const Case& c : clamped) {
        ASSERT_TRUE(importText(withControl(c.fields))) << c.fields;
        const PUniRemoteControlEntry* entry = remote->getControlMap()->entryAt(0);
        EXPECT_EQ(entry->getAddr(), c.addr) << c.fields;
        EXPECT_EQ(entry->getMax(), c.max) << c.fields;
    }
    const std::string longName(600, 'n');
    ASSERT_TRUE(importText(description("<ctrltable name=\"T\"><ctrl><name>" + longName +
                                       "</name></ctrl>"
                                       "</ctrltable>\r\n<bank name=\"B\"></bank>\r\n")));
    EXPECT_EQ(std::string(remote->getControlMap()->entryAt(0)->getName().getChars()), std::string(256, 'n'));
}

TEST_F(DescriptionFileTest, ALenientFileStillReads) {
    const std::string text = head + "<!-- made by hand -->\r\n<!DOCTYPE remote>\r\nstray text\r\n" +
                             "<remotedescription>\r\n" +  // no version: accepted
                             bank +  // before the table: ignored
                             "<ctrltable name=\"Box\"><group kind=\"faders\">\r\n"
                             "<ctrl><flags>1</flags><stat>300</stat><name>Wide</name><unknown/></ctrl>\r\n"
                             "<ctrl><name/></ctrl>\r\n"
                             "</ctrltable>\r\n"
                             "<bank name=\"Only\"><note>skipped</note><entry>no ctrl</entry>\r\n"
                             "<entry ctrl=\"Wide\"><extra><value>inside</value></extra>\r\n"
                             "<value><device>Desk 2</device><chan>1</chan><tag>1025</tag><flags>0</flags></value>\r\n"
                             "<value><device>ZSP Mixer</device><tag>1026</tag></value>\r\n"
                             "<value><layer>Up</layer><device>Desk 2</device></value>\r\n"
                             "</entry>\r\n<entry ctrl=\"Nowhere\"><value><device>Gone</device></value></entry>\r\n"
                             "</bank>\r\n</remotedescription>\r\ntrailing <junk>";
    ASSERT_TRUE(importText(text));
    const PUniRemoteControlMap* map = remote->getControlMap();
    ASSERT_EQ(map->entryCount(), 2);
    EXPECT_EQ(map->entryAt(0)->getStat(), 44) << "300 in 8 bits";
    EXPECT_STREQ(map->entryAt(1)->getName().getChars(), "") << "an empty element is an end tag";
    ASSERT_EQ(remote->getBankCount(), 1);
    const PUniRemoteBank* read = remote->getBank(0);
    // Devices in order of first use; the dropped entry's device was still added.
    EXPECT_EQ(read->deviceCount(), 3);
    EXPECT_STREQ(read->deviceName(0), "Desk 2");
    EXPECT_STREQ(read->deviceName(1), "ZSP Mixer");
    const PUniCmArray* entries = read->entriesAt(0);
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->count(), 3);
    const auto* second = static_cast<const Value*>(entries->at(1));
    EXPECT_EQ(second->getDevice(), 1);
    EXPECT_EQ(second->getChan(), 1) << "fields carry over to the next value";
    EXPECT_EQ(second->getTag(), 1026);
    const auto* third = static_cast<const Value*>(entries->at(2));
    EXPECT_EQ(third->getDevice(), 0) << "a device used again keeps its index";
    EXPECT_EQ(third->getLayer(), read->findLayer("Up"));
    EXPECT_EQ(second->getLayer(), -1) << "only the layer is cleared after an entry";
    EXPECT_EQ(remote->getCurrentBank(), read);
    EXPECT_EQ(remote->getScriptPath(), folder.file("in.xml"));
}

TEST_F(DescriptionFileTest, ExportThenImportIsIdentity) {
    buildRichState();
    const std::string first = exported();
    EXPECT_NE(first.find("<ctrltable name=\"R\xE9gie &lt;A&amp;B&gt;\">"), std::string::npos)
        << "windows-1252 bytes, entities escaped";
    EXPECT_NE(first.find("<command><category>Remote</category><action>Bank Increment</action><flags>1</flags>"),
              std::string::npos);
    EXPECT_EQ(first.find('\n'), first.find("\r\n") + 1) << "lines end with CR LF";
    ASSERT_TRUE(importText(first));
    EXPECT_EQ(exported(), first);
    EXPECT_STREQ(remote->getControlMap()->getName().getChars(), "R\xC3\xA9gie <A&B>");
    EXPECT_STREQ(remote->getBankName(0).getChars(), "Mix & Match");
    EXPECT_EQ(remote->getBoundValue("Key"), remote->getParameter(PUniRemote::bankValueTag));
}

TEST_F(DescriptionFileTest, TheRemoteReloadsItsDescriptionWhenActivatedAgain) {
    buildRichState();
    const std::string path = folder.file("kept.xml");
    ASSERT_TRUE(remote->exportDescription(path.c_str()));
    remote->deactivate();
    remote->setControlMap(nullptr);
    remote->activate();
    remote->refreshParameters();
    ASSERT_NE(remote->getControlMap(), nullptr);
    EXPECT_EQ(remote->getControlMap()->entryCount(), 3) << "the description named by RemoteScript";
    EXPECT_EQ(remote->getScriptPath(), path);
}

TEST_F(DescriptionFileTest, PeerXmllintAcceptsAndReformatsOurExports) {
    buildRichState();
    const std::string path = folder.file("state.xml");
    const std::string first = exported();
    EXPECT_EQ(testsupport::runCommand("xmllint --noout " + path + " 2>&1; echo $?"), "0\n");
    const std::string pretty = folder.file("pretty.xml");
    testsupport::runCommand("xmllint --format --encode windows-1252 " + path + " > " + pretty);
    ASSERT_NE(testsupport::contentsOf(pretty), first) << "the copy is laid out differently";
    ASSERT_TRUE(remote->importDescription(pretty.c_str()));
    EXPECT_EQ(exported(), first);
}

TEST_F(DescriptionFileTest, PeerIconvReadsAWindows1252Name) {
    buildRichState();
    exported();
    const std::string names = testsupport::runCommand("iconv -f CP1252 -t UTF-8 " + folder.file("state.xml") +
                                                      " | grep -o 'ctrltable name=\"[^\"]*\"'");
    EXPECT_EQ(names, "ctrltable name=\"R\xC3\xA9gie &lt;A&amp;B&gt;\"\n");
}
