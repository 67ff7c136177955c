// Panel description files: what the reader accepts and refuses, the lookups
// the panel builder makes, and the dump, checked with xmllint.

#include "gui/description/UIDescription.h"
#include "gui/description/UIBitmapElement.h"
#include "gui/description/UIDescriptionReader.h"
#include "gui/description/UIViewElement.h"
#include "gui/resources/UBitmap.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::contentsOf;
using testsupport::runCommand;
using testsupport::writeFile;

// What reading one file gave.
struct DescriptionRead {
    bool ok { false };
    std::string error;
    std::unique_ptr<UIDescription> description;
};

class UIDescriptionTest : public ::testing::Test {
protected:
    DescriptionRead readFile(const std::string& path) {
        DescriptionRead result;
        const FNPath location(path.c_str(), FNPath::fileKind);
        if (!reader.open(location)) {
            result.error = "cannot open";
            reader.close();
            return result;
        }
        result.ok = reader.parse(nullptr);
        if (!result.ok) result.error = reader.getErrorText();
        result.description = reader.takeDescription();
        reader.close();
        return result;
    }

    DescriptionRead read(const std::string& xml, const std::string& name = "panel.xml") {
        writeFile(folder.file(name), xml);
        return readFile(folder.file(name));
    }

    // The dump with CR LF shown as LF, to keep expectations readable.
    static std::string dumpLines(const UIDescription& description) {
        std::string text = description.dumpText();
        std::string lines;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            lines += text[i];
        }
        return lines;
    }

    // xmllint's verdict on a dump: as an external entity, several top-level
    // elements are well-formed content.
    std::string xmllintVerdict(const UIDescription& description) {
        FNPath dump(folder.file("dump.xml").c_str(), FNPath::fileKind);
        EXPECT_TRUE(description.writeDump(&dump));
        writeFile(folder.file("wrapper.xml"), "<!DOCTYPE d [<!ENTITY dump SYSTEM \"dump.xml\">]>\n<d>&dump;</d>\n");
        return runCommand("cd " + folder.getPath() + " && xmllint --noout --noent wrapper.xml 2>&1; echo $?");
    }

    // The dump as xmllint --format writes it again: two-space indents, LF,
    // its own quoting and references.
    std::string reformatted(const UIDescription& description) {
        xmllintVerdict(description);
        const std::string formatted =
            runCommand("cd " + folder.getPath() + " && xmllint --noent --format wrapper.xml 2>&1");
        const std::size_t open = formatted.find("<d>");
        const std::size_t close = formatted.rfind("</d>");
        if (open == std::string::npos || close == std::string::npos) return formatted;
        return formatted.substr(open + 3, close - open - 3);
    }

    testsupport::TemporaryFolder folder;
    UIDescriptionReader reader;
};

struct ReadCase {
    const char* label;
    const char* xml;
    // The error text, or null when the file is read.
    const char* error;
    // The dump (LF line ends) of what was read, or of what was read before the error.
    const char* dump;
};

const ReadCase readCases[] = {
    { "empty template", "<template name=\"t\"/>", nullptr, "<resources>\n</resources>\n\n<template name=\"t\"/>\n\n" },
    { "template with content but no children", "<template name=\"t\"> </template>", nullptr,
      "<resources>\n</resources>\n\n<template name=\"t\"/>\n\n" },
    { "template without name", "<template title=\"x\"/>", "Not enough actual attributes in tag!",
      "<resources>\n</resources>\n\n" },
    { "view in resources", "<resources><view name=\"v\"/></resources>", "Unexpected tag!",
      "<resources>\n</resources>\n\n" },
    { "bitmap in template", "<template name=\"t\"><bitmap name=\"b\" path=\"b.bmp\"/></template>", "Unexpected tag!",
      "<resources>\n</resources>\n\n<template name=\"t\"/>\n\n" },
    { "button at top level", "<button name=\"b\"/>", "Unexpected tag!", "<resources>\n</resources>\n\n" },
    { "menu", "<template name=\"t\"><menu name=\"m\"/></template>", "Unknown tag identifier!",
      "<resources>\n</resources>\n\n<template name=\"t\"/>\n\n" },
    { "scrollbar", "<template name=\"t\"><scrollbar name=\"s\"/></template>", "Unknown tag identifier!",
      "<resources>\n</resources>\n\n<template name=\"t\"/>\n\n" },
    { "res and frame are bases only", "<resources><res name=\"r\" path=\"r.bmp\"/></resources>",
      "Unknown tag identifier!", "<resources>\n</resources>\n\n" },
    { "frame", "<template name=\"t\"><frame/></template>", "Unknown tag identifier!",
      "<resources>\n</resources>\n\n<template name=\"t\"/>\n\n" },
    { "tag names keep their case", "<Template name=\"t\"/>", "Unknown tag identifier!",
      "<resources>\n</resources>\n\n" },
    { "row and titlebar without names", "<template name=\"t\"><row/><titlebar/></template>", nullptr,
      "<resources>\n</resources>\n\n<template name=\"t\">\n\t<row margin=\"8\"/>\n\t<titlebar />\n</template>\n\n" },
    { "button without name", "<template name=\"t\"><button title=\"OK\"/></template>",
      "Not enough actual attributes in tag!", "<resources>\n</resources>\n\n<template name=\"t\"/>\n\n" },
    { "three numbers give no size", "<template name=\"t\"><button name=\"b\" size=\"10,20,30\"/></template>", nullptr,
      "<resources>\n</resources>\n\n<template name=\"t\">\n\t<button name=\"b\"/>\n</template>\n\n" },
    { "four numbers give a size", "<template name=\"t\"><button name=\"b\" size=\"10,20,30,40\"/></template>", nullptr,
      "<resources>\n</resources>\n\n<template name=\"t\">\n\t<button name=\"b\" "
      "size=\"10,20,30,40\"/>\n</template>\n\n" },
    { "switch styles",
      "<template name=\"t\"><switch name=\"a\" style=\"onoff\"/><switch name=\"b\"/>"
      "<switch name=\"c\" style=\"push\"/><switch name=\"d\" style=\"on\" bitmap=\"face\"/></template>",
      nullptr,
      "<resources>\n</resources>\n\n<template name=\"t\">\n\t<switch name=\"a\" style=\"onoff\"/>\n"
      "\t<switch name=\"b\" style=\"onoff\"/>\n\t<switch name=\"c\" style=\"push\"/>\n"
      "\t<switch name=\"d\" style=\"on\" bitmap=\"face\"/>\n</template>\n\n" },
    { "masks",
      "<resources><bitmap name=\"a\" path=\"a.bmp\" mask=\"#ff8000\"/><bitmap name=\"b\" path=\"b.bmp\" "
      "mask=\"#F80\"/><bitmap name=\"c\" path=\"c.bmp\" mask=\"lightblue\"/></resources>",
      nullptr,
      "<resources>\n\t<bitmap name=\"a\" path=\"a.bmp\" mask=\"#FF8000\"/>\n\t<bitmap name=\"b\" path=\"b.bmp\" "
      "mask=\"#000000\"/>\n\t<bitmap name=\"c\" path=\"c.bmp\" mask=\"#99C1FF\"/>\n</resources>\n\n" },
    { "nested templates", "<template name=\"t\"><template name=\"inner\"><button name=\"b\"/></template></template>",
      nullptr,
      "<resources>\n</resources>\n\n<template name=\"t\">\n\t<template name=\"inner\">\n\t\t<button name=\"b\"/>\n"
      "\t</template>\n</template>\n\n" },
    { "the folder part of a path is dropped",
      "<resources><bitmap name=\"a\" path=\"../art/knob.bmp\"/>"
      "<bitmap name=\"b\" path=\"C:\\art\\face.bmp\"/></resources>",
      nullptr,
      "<resources>\n\t<bitmap name=\"a\" path=\"knob.bmp\"/>\n\t<bitmap name=\"b\" path=\"face.bmp\"/>\n"
      "</resources>\n\n" },
    { "a path of dot dot", "<resources><bitmap name=\"a\" path=\"art/..\"/></resources>",
      "Not enough actual attributes in tag!", "<resources>\n</resources>\n\n" },
    { "a path of dot", "<resources><bitmap name=\"a\" path=\".\"/></resources>", "Not enough actual attributes in tag!",
      "<resources>\n</resources>\n\n" },
    { "a path ending in a separator", "<resources><bitmap name=\"a\" path=\"art/\"/></resources>",
      "Not enough actual attributes in tag!", "<resources>\n</resources>\n\n" },
    { "first of a repeated attribute", "<template name=\"first\" name=\"second\" colour=\"red\"/>", nullptr,
      "<resources>\n</resources>\n\n<template name=\"first\"/>\n\n" },
    { "leading numbers of rows", "<template name=\"t\"><col width=\"120px\" height=\"x\" margin=\"4\"/></template>",
      nullptr,
      "<resources>\n</resources>\n\n<template name=\"t\">\n\t<col width=\"120\" margin=\"4\"/>\n</template>\n\n" },
    { "resources and templates in any order",
      "<template name=\"a\"/><resources><bitmap name=\"b\" path=\"b.bmp\"/></resources><template name=\"c\"/>"
      "<resources title=\"more\"><bitmap name=\"d\" path=\"d.bmp\"/></resources>",
      nullptr,
      "<resources>\n\t<bitmap name=\"b\" path=\"b.bmp\"/>\n\t<bitmap name=\"d\" path=\"d.bmp\"/>\n</resources>\n\n"
      "<template name=\"a\"/>\n\n<template name=\"c\"/>\n\n" },
    { "radio groups and everything a view writes",
      "<template name=\"p:1\" title=\"P\" size=\"0,0,200,100\" background=\"bg\" help=\"h\">"
      "<radiogroup name=\"g\" align=\"horiz\" tip=\"pick\"><radiobutton name=\"r\" title=\"R\"/><row/></radiogroup>"
      "<radiogroup name=\"v\" align=\"up\"/><checkbox name=\"c\"/><view name=\"meter\"/></template>",
      nullptr,
      "<resources>\n</resources>\n\n<template name=\"p:1\" title=\"P\" size=\"0,0,200,100\" help=\"h\" "
      "background=\"bg\">\n\t<radiogroup name=\"g\" tip=\"pick\" align=\"horiz\">\n\t\t<radiobutton name=\"r\" "
      "title=\"R\"/>\n\t\t<row margin=\"8\"/>\n\t</radiogroup>\n\t<radiogroup name=\"v\" align=\"vert\"/>\n"
      "\t<checkbox name=\"c\"/>\n\t<view name=\"meter\"/>\n</template>\n\n" },
    { "a missing end tag", "<template name=\"t\"><row>", "Unexpected end of file!",
      "<resources>\n</resources>\n\n<template name=\"t\">\n\t<row margin=\"8\"/>\n</template>\n\n" },
};

TEST_F(UIDescriptionTest, ReadsWhatTheFormatAllowsAndRefusesTheRest) {
    for (const ReadCase& c : readCases) {
        SCOPED_TRACE(c.label);
        DescriptionRead result = read(c.xml);
        EXPECT_EQ(result.ok, c.error == nullptr);
        EXPECT_EQ(result.error, c.error != nullptr ? c.error : "");
        ASSERT_NE(result.description, nullptr);
        EXPECT_EQ(dumpLines(*result.description), c.dump);
    }
}

TEST_F(UIDescriptionTest, SizesMasksStylesAndPrefixesAsRead) {
    DescriptionRead result =
        read("<resources><bitmap name=\"a\" path=\"a.bmp\" mask=\"#ff8000\"/><bitmap name=\"b\" path=\"b.bmp\" "
             "mask=\"#F80\"/></resources><template name=\"a:1\"><button name=\"b\" size=\"10,20,30,40\"/>"
             "<switch name=\"s\" style=\"onoff\"/><switch name=\"n\"/><switch name=\"w\" style=\"sideways\"/>"
             "</template><template name=\"a:2\"/><template name=\"a\"/><template name=\"ab:1\"/>");
    ASSERT_TRUE(result.ok) << result.error;
    const UIDescription& description = *result.description;

    const UIBitmapElement* orange = description.findBitmapElement("a");
    ASSERT_NE(orange, nullptr);
    EXPECT_EQ(orange->getMaskColor().getRed(), 0xFF00);
    EXPECT_EQ(orange->getMaskColor().getGreen(), 0x8000);
    EXPECT_EQ(orange->getMaskColor().getBlue(), 0x0000);
    const UIBitmapElement* shortMask = description.findBitmapElement("b");
    ASSERT_NE(shortMask, nullptr);
    EXPECT_EQ(shortMask->getFlags() & UIBitmapElement::hasMask, UIBitmapElement::hasMask);
    EXPECT_TRUE(shortMask->getMaskColor().equals(UColor()));
    EXPECT_EQ(description.findBitmapElement("A"), nullptr);

    const UITemplateElement* first = description.findTemplate("a:1");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getChildCount(), 4);
    const URect& rect = static_cast<UIViewElement*>(first->getChild(0))->getRect();
    EXPECT_EQ(std::vector<int>({ rect.left, rect.top, rect.right, rect.bottom }), std::vector<int>({ 10, 20, 40, 60 }));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(static_cast<UISwitchElement*>(first->getChild(i))->getStyle(), UISwitchElement::onOffStyle) << i;

    EXPECT_EQ(UIDescription::getNamePrefix(first), CmText("a"));
    EXPECT_EQ(UIDescription::getNamePrefix(description.findTemplate("a")), CmText("a"));
    const auto alternatives = description.findTemplatesWithPrefix("a");
    ASSERT_NE(alternatives, nullptr);
    std::vector<std::string> names;
    for (const UITemplateElement* element : *alternatives) names.emplace_back(element->getName().getChars());
    EXPECT_EQ(names, std::vector<std::string>({ "a:1", "a:2", "a" }));
    EXPECT_EQ(description.findTemplatesWithPrefix("b"), nullptr);
    EXPECT_EQ(description.findTemplate("a:3"), nullptr);
}

TEST_F(UIDescriptionTest, DumpsTheExampleByteForByte) {
    DescriptionRead result = read("<resources><bitmap name=\"b\" path=\"p.bmp\"/></resources>"
                                  "<template name=\"t\"><button name=\"ok\"/></template>");
    ASSERT_TRUE(result.ok) << result.error;
    FNPath dump(folder.file("dump.xml").c_str(), FNPath::fileKind);
    ASSERT_TRUE(result.description->writeDump(&dump));
    EXPECT_EQ(contentsOf(folder.file("dump.xml")),
              "<resources>\r\n\t<bitmap name=\"b\" path=\"p.bmp\"/>\r\n</resources>\r\n\r\n"
              "<template name=\"t\">\r\n\t<button name=\"ok\"/>\r\n</template>\r\n\r\n");
}

// Names and texts with the characters markup gives a meaning to, written
// as character references and read back as the characters.
const char* const markupFile =
    "<resources><bitmap name=\"R&amp;D &quot;face&quot;\" path=\"a&amp;b.bmp\" mask=\"gold\"/></resources>\n"
    "<template name=\"mixer:&lt;small&gt;\" title='Say \"hi\" &amp; go' tip=\"a&#62;b\" help=\"&#x263A;\">\n"
    "  <row name=\"r\" width=\"20\" height=\"30\" margin=\"2\">\n"
    "    <button name=\"ok\" title=\"&lt;OK&gt;\" size=\"1,2,3,4\"/>\n"
    "    <switch name=\"s\" style=\"push\" bitmap=\"R&amp;D &quot;face&quot;\"/>\n"
    "  </row>\n"
    "  <radiogroup name=\"g\" align=\"horiz\"><radiobutton name=\"x\"/></radiogroup>\n"
    "  <titlebar/>\n"
    "</template>\n";

TEST_F(UIDescriptionTest, EveryDumpIsWellFormed) {
    std::vector<std::string> files { markupFile };
    for (const ReadCase& c : readCases) {
        if (c.error == nullptr) files.emplace_back(c.xml);
    }
    for (const std::string& xml : files) {
        SCOPED_TRACE(xml);
        DescriptionRead result = read(xml);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(xmllintVerdict(*result.description), "0\n");
    }
}

TEST_F(UIDescriptionTest, MarkupCharactersSurviveADumpAndARead) {
    DescriptionRead first = read(markupFile);
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_NE(first.description->findBitmapElement("R&D \"face\""), nullptr);
    const UITemplateElement* panel = first.description->findTemplate("mixer:<small>");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTitle(), CmText("Say \"hi\" & go"));
    EXPECT_EQ(panel->getTip(), CmText("a>b"));
    EXPECT_EQ(panel->getHelp(), CmText("\xE2\x98\xBA"));

    DescriptionRead second = read(first.description->dumpText(), "again.xml");
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.description->dumpText(), first.description->dumpText());
}

TEST_F(UIDescriptionTest, FilesOtherToolsWroteGiveTheSameDump) {
    std::vector<std::string> files { markupFile };
    for (const ReadCase& c : readCases) {
        if (c.error == nullptr) files.emplace_back(c.xml);
    }
    for (const std::string& xml : files) {
        SCOPED_TRACE(xml);
        DescriptionRead original = read(xml);
        ASSERT_TRUE(original.ok) << original.error;
        const std::string copy = reformatted(*original.description);
        DescriptionRead formatted = read(copy, "formatted.xml");
        ASSERT_TRUE(formatted.ok) << formatted.error << "\n" << copy;
        EXPECT_EQ(formatted.description->dumpText(), original.description->dumpText());
    }
}

TEST_F(UIDescriptionTest, CommentsInstructionsAndReferencesReadAsThePlainFile) {
    const std::string plain = "<resources><bitmap name=\"b\" path=\"p.bmp\" mask=\"#102030\"/></resources>"
                              "<template name=\"AB\" title=\"x&amp;y\"><button name=\"ok\"/></template>";
    const std::string decorated =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE panels [ <!ENTITY unused \"never\"> ]>\r\n"
        "<!-- the panels -->\r\n"
        "<resources>\r\n  <!-- <template name=\"hidden\"/> -->\r\n"
        "  <bitmap name='b' path='p.bmp' mask='#102030'/>\r\n</resources>\r\n"
        "<?editor keep=\"this\"?>\r\n"
        "<template name=\"&#65;&#x42;\" title=\"x&#38;y\">text between tags<button\r\n  name=\"ok\"\r\n/></template>"
        "\r\n<!-- end -->\r\n";
    DescriptionRead a = read(plain, "plain.xml");
    DescriptionRead b = read(decorated, "decorated.xml");
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(b.description->dumpText(), a.description->dumpText());
}

TEST_F(UIDescriptionTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    std::string xml = "<template name=\"t\">";
    constexpr int depth = 100000;
    for (int i = 0; i < depth; ++i) xml += "<row>";
    for (int i = 0; i < depth; ++i) xml += "</row>";
    xml += "</template>";
    DescriptionRead result = read(xml);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Xml data malformed!");
}

TEST_F(UIDescriptionTest, OneReaderReadsFileAfterFile) {
    EXPECT_FALSE(read("<template name=\"t\"><menu/>").ok);
    DescriptionRead second = read("<template name=\"u\"/>", "second.xml");
    EXPECT_TRUE(second.ok) << second.error;
    EXPECT_EQ(dumpLines(*second.description), "<resources>\n</resources>\n\n<template name=\"u\"/>\n\n");
    writeFile(folder.file("empty.xml"), "");
    EXPECT_FALSE(reader.open(FNPath(folder.file("empty.xml").c_str(), FNPath::fileKind)));
    reader.close();
    EXPECT_FALSE(reader.open(FNPath(folder.file("missing.xml").c_str(), FNPath::fileKind)));
    reader.close();
}

TEST_F(UIDescriptionTest, BitmapsLoadFromTheDescriptionsFolderOnceTheyExist) {
    DescriptionRead result = read("<resources><bitmap name=\"face\" path=\"/elsewhere/face.bmp\" mask=\"#FF00FF\"/>"
                                  "</resources>");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.description->findBitmap("face", true), nullptr);
    EXPECT_EQ(result.description->findBitmap("none", true), nullptr);
    runCommand("convert -size 6x4 xc:'#FF00FF' BMP3:" + folder.file("face.bmp"));
    UBitmap* bitmap = result.description->findBitmap("face", true);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getWidth(), 6);
    EXPECT_EQ(bitmap->getHeight(), 4);
    ASSERT_NE(bitmap->getTransparentColor(), nullptr);
    EXPECT_EQ(bitmap->getTransparentColor()->getRgb(), 0xFF00FFu);
    EXPECT_EQ(result.description->findBitmap("face", false), bitmap);
}

}  // namespace
