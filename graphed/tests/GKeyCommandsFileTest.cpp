#include "graphed/GKeyCommandsFile.h"
#include "collect/FSharedHolder.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GKeyCommand.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t fileCtrl = UKeyCode::controlModifier;
constexpr std::uint8_t fileShift = UKeyCode::shiftModifier;
constexpr std::uint8_t fileAlt = UKeyCode::altModifier;

const GCommandManager::Entry exchangedCommands[] {
    { "File", "Save", 's', 0, fileCtrl },
    { "File", "Save", 0, UKeyCode::codeF1 + 1, 0 },
    { "File", "Close", 0, 0, 0 },
    { "Window Layouts", "Toggle Lock State Now", 0, UKeyCode::codePad0, fileAlt },
    { "Edit", "Grow", '+', 0, fileCtrl },
    { "Edit", "Step", 0, 35, 0 },
    { "Edit", "Select Up", 0, UKeyCode::codeUp, fileShift },
    { "Edit", "Nudge", 0, UKeyCode::codeLeft, fileAlt },
};

// Each command's key commands as their English texts, by "category/command".
std::map<std::string, std::vector<std::string>> keysByCommand(const GCommandManager& table) {
    std::map<std::string, std::vector<std::string>> keys;
    for (int i = 0; i < table.getKeyCommandCount(); ++i) {
        const GKeyCommand* keyCommand = table.getKeyCommandAt(i);
        CmText text;
        keyCommand->getKey().toText(text, false);
        keys[std::string(keyCommand->getCategory().getChars()) + "/" + keyCommand->getCommand().getChars()]
            .emplace_back(text.getChars());
    }
    return keys;
}

bool exportTo(const GCommandManager& table, const std::string& path) {
    FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
    FFileStream stream(file.get(), FFileStream::writeAccess);
    return stream.open(FFileStream::createAlways) && GKeyCommandsFile::write(table, stream) && stream.close();
}

// The header's verdict and, for a valid one, the lines applied (-1 otherwise).
std::pair<GKeyCommandsFile::Header, int> importFrom(GCommandManager& table, const std::string& path, bool replace) {
    FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
    FFileStream stream(file.get(), FFileStream::readAccess);
    if (!stream.open(FFileStream::openExisting)) return { GKeyCommandsFile::Header::notKeyCommands, -1 };
    GKeyCommandsFile reader(stream);
    const GKeyCommandsFile::Header header = reader.readHeader();
    return { header, header == GKeyCommandsFile::Header::valid ? reader.apply(table, replace) : -1 };
}

std::string withoutCarriageReturns(std::string bytes) {
    std::erase(bytes, '\r');
    return bytes;
}

const std::string rule = "#-----------------------------------------------------\r\n";
const std::string header =
    rule +
    "# Key Commands File\r\n# Version: 1.1\r\n# Key commands of Tarvex\r\n# Description : Category Command Key\r\n";

std::string fileOf(const std::string& version, const std::string& lines) {
    return rule + "# Key Commands File\r\n# Version: " + version + "\r\n# comment\r\n" + lines + rule;
}

class GKeyCommandsFileTest : public testing::Test {
protected:
    void SetUp() override { table.addCommands(exchangedCommands, static_cast<int>(std::size(exchangedCommands))); }

    GCommandManager table;
    testsupport::TemporaryFolder folder;
};

TEST_F(GKeyCommandsFileTest, ExportWritesPaddedColumnsWithCarriageReturnsByteForByte) {
    const std::string path = folder.file("all.key");
    ASSERT_TRUE(exportTo(table, path));
    const std::string expected = header + rule +
                                 "\"File\"           \"Save\"                  \"Ctrl+S\"\r\n"
                                 "\"File\"           \"Save\"                  \"F2\"\r\n"
                                 "\"File\"           \"Close\"                 \"\"\r\n" +
                                 rule + "\"Window Layouts\"  \"Toggle Lock State Now\"  \"Alt+Pad0\"\r\n" + rule +
                                 "\"Edit\"           \"Grow\"                  \"Ctrl++\"\r\n"
                                 "\"Edit\"           \"Step\"                  \"Pad +\"\r\n"
                                 "\"Edit\"           \"Select Up\"             \"Shift+Up Arrow\"\r\n"
                                 "\"Edit\"           \"Nudge\"                 \"Alt+Left Arrow\"\r\n" +
                                 rule;
    EXPECT_EQ(testsupport::contentsOf(path), expected);
    EXPECT_EQ(std::string(GKeyCommandsFile::commandLine("File", "Save", UKeyCode('s', 0, fileCtrl)).getChars()),
              "\"File\"" + std::string(11, ' ') + "\"Save\"" + std::string(18, ' ') + "\"Ctrl+S\"");
}

TEST_F(GKeyCommandsFileTest, PeerFileSeesATextFileWithCarriageReturns) {
    const std::string path = folder.file("peer.key");
    ASSERT_TRUE(exportTo(table, path));
    EXPECT_EQ(testsupport::runCommand("timeout 10 file -b '" + path + "'"), "ASCII text, with CRLF line terminators\n");
}

TEST_F(GKeyCommandsFileTest, ReplacingFromAnExportRestoresEveryKeyAlsoWithoutCarriageReturns) {
    const std::string path = folder.file("round.key");
    ASSERT_TRUE(exportTo(table, path));
    const auto exported = keysByCommand(table);
    ASSERT_EQ(exported.at("Edit/Grow"), (std::vector<std::string> { "Ctrl++" }));
    const std::string unixPath = folder.file("unix.key");
    testsupport::writeFile(unixPath, withoutCarriageReturns(testsupport::contentsOf(path)));

    for (const std::string& file : { path, unixPath }) {
        SCOPED_TRACE(file);
        GCommandManager restored;
        restored.addCommands(exchangedCommands, static_cast<int>(std::size(exchangedCommands)));
        restored.clearKeys();
        restored.registerKey("File", "Close", UKeyCode('w', 0, fileCtrl));
        const auto result = importFrom(restored, file, true);
        EXPECT_EQ(result.first, GKeyCommandsFile::Header::valid);
        auto expected = exported;
        expected.erase("Edit/Select Up");  // Shift with an arrow key is never read from a file
        EXPECT_EQ(keysByCommand(restored), expected);
    }
}

TEST_F(GKeyCommandsFileTest, KeysReadAsTheirFilesVersionWroteThem) {
    struct Case {
        const char* text;
        float version;
        UKeyCode key;
    };
    const Case cases[] {
        { "+", 1.0F, UKeyCode(0, 35, 0) },
        { "+", 1.1F, UKeyCode('+', 0, 0) },
        { "/", 0.5F, UKeyCode(0, 39, 0) },
        { ".", 1.1F, UKeyCode('.', 0, 0) },
        { "Ctrl++", 1.1F, UKeyCode('+', 0, fileCtrl) },
        { "Ctrl+Pad +", 1.1F, UKeyCode(0, 35, fileCtrl) },
        { "Shift+Left Arrow", 1.1F, UKeyCode() },
        { "Alt+Shift+Up Arrow", 1.0F, UKeyCode() },
        { "Ctrl+Shift+K", 1.1F, UKeyCode('k', 0, fileCtrl | fileShift) },
        { "", 1.1F, UKeyCode() },
    };
    for (const Case& c : cases) {
        const UKeyCode key = GKeyCommandsFile::keyFromText(c.text, c.version);
        EXPECT_EQ(key.getPackedValue(), c.key.getPackedValue()) << '"' << c.text << "\" in " << c.version;
    }
}

TEST_F(GKeyCommandsFileTest, AVersionOneZeroPlusIsThePadKeyAndAVersionOneOnePlusTheCharacter) {
    const std::string line = "\"Edit\" \"Grow\" \"+\"\r\n";
    const std::pair<std::string, UKeyCode> versions[] { { "1.0", UKeyCode(0, 35, 0) }, { "1.1", UKeyCode('+', 0, 0) } };
    for (const auto& [version, key] : versions) {
        const std::string path = folder.file("v" + version + ".key");
        testsupport::writeFile(path, fileOf(version, line));
        ASSERT_EQ(importFrom(table, path, false).second, 1) << version;
        const GKeyCommand* found = table.findKey(key);
        ASSERT_NE(found, nullptr) << version;
        EXPECT_EQ(found->getCommand(), "Grow") << version;
    }
}

TEST_F(GKeyCommandsFileTest, BadHeadersAreRefusedBeforeAnythingChanges) {
    struct Case {
        const char* name;
        std::string bytes;
        GKeyCommandsFile::Header header;
    };
    const std::string line = "\"File\" \"Close\" \"Ctrl+Q\"\r\n";
    const Case cases[] {
        { "empty", "", GKeyCommandsFile::Header::notKeyCommands },
        { "one line", rule, GKeyCommandsFile::Header::notKeyCommands },
        { "other title", rule + "# Commands File\r\n# Version: 1.1\r\n" + line,
          GKeyCommandsFile::Header::notKeyCommands },
        { "short title", rule + "# Key\r\n# Version: 1.1\r\n" + line, GKeyCommandsFile::Header::notKeyCommands },
        { "no third line", rule + "# Key Commands File\r\n", GKeyCommandsFile::Header::unsupportedVersion },
        { "no version", rule + "# Key Commands File\r\n# made by hand\r\n" + line,
          GKeyCommandsFile::Header::unsupportedVersion },
        { "version 0", fileOf("0.0", line), GKeyCommandsFile::Header::unsupportedVersion },
        { "version 1.2", fileOf("1.2", line), GKeyCommandsFile::Header::unsupportedVersion },
        { "version 2", fileOf("2", line), GKeyCommandsFile::Header::unsupportedVersion },
        { "version 1", fileOf("1", line), GKeyCommandsFile::Header::valid },
    };
    EXPECT_STREQ(GKeyCommandsFile::notKeyCommandsText.text.load(), "This is not a key commands file!");
    EXPECT_STREQ(GKeyCommandsFile::unsupportedVersionText.text.load(),
                 "Can not import this version of key commands file!");
    for (const Case& c : cases) {
        const std::string path = folder.file("bad.key");
        testsupport::writeFile(path, c.bytes);
        GCommandManager target;
        target.addCommands(exchangedCommands, static_cast<int>(std::size(exchangedCommands)));
        const auto before = keysByCommand(target);
        EXPECT_EQ(importFrom(target, path, true).first, c.header) << c.name;
        if (c.header != GKeyCommandsFile::Header::valid) {
            EXPECT_EQ(keysByCommand(target), before) << c.name;
        }
    }
}

TEST_F(GKeyCommandsFileTest, ReplacingWithAFileOfUnknownCommandsKeepsEveryKey) {
    const std::string path = folder.file("unknown.key");
    testsupport::writeFile(path, fileOf("1.1", "\"Nowhere\" \"Save\" \"Ctrl+S\"\r\n\"File\" \"Gone\" \"F5\"\r\n"));
    const auto before = keysByCommand(table);
    EXPECT_EQ(importFrom(table, path, true).second, 0);
    EXPECT_EQ(keysByCommand(table), before);
}

class GKeyCommandsFileMenuTest : public WindowTest { };

TEST_F(GKeyCommandsFileMenuTest, AnEmptyKeyTakesTheShortcutAwayAndOnlyReplacingTakesTheKeys) {
    testsupport::TemporaryFolder folder;
    const std::string path = folder.file("empty.key");
    testsupport::writeFile(path, fileOf("1.1", "\"File\" \"Save\" \"\"\r\n\"File\" \"Close\" \"Ctrl+W\"\r\n"));
    for (const bool replace : { false, true }) {
        SCOPED_TRACE(replace ? "replace" : "add to");
        GCommandManager table;
        table.addCommands(exchangedCommands, static_cast<int>(std::size(exchangedCommands)));
        auto* bar = new UMenuBar;
        auto* menu = new UMenu("File");
        UMenuItem* save = menu->appendItem("Save", 0, table.findCommand("File", "Save"));
        UMenuItem* close = menu->appendItem("Close", 0, table.findCommand("File", "Close"));
        bar->addMenu(menu);
        controller->setMenuBar(bar);
        bar->release();
        table.updateMenuShortcuts(table.findCommand("File", "Save"), UKeyCode(0, UKeyCode::codeF1 + 1, 0));
        ASSERT_EQ(save->getKey().getCode(), UKeyCode::codeF1 + 1);
        EXPECT_EQ(importFrom(table, path, replace).second, 2);
        EXPECT_TRUE(GKeyCommand::isEmptyKey(save->getKey()));
        EXPECT_EQ(close->getKey().getPackedValue(), UKeyCode('W', 0, fileCtrl).getPackedValue());
        EXPECT_EQ(table.findKeysOfCommand("File", "Save").size(), replace ? 0u : 2u);
        EXPECT_EQ(table.findKeysOfCommand("Edit", "Grow").size(), replace ? 0u : 1u);
        controller->setMenuBar(nullptr);
    }
}

}  // namespace
