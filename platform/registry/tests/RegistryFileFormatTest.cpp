#include "platform/registry/RegistryFileFormat.h"
#include "platform/registry/RegistryKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void setBytes(RegistryKey& key, const std::string& name, int type, const std::string& bytes) {
    key.setValue(name, type, bytes.data(), bytes.size());
}

// Values and keys as one comparable text, independent of the file format.
void describe(const RegistryKey& key, const std::string& path, std::string& out) {
    out += "[" + path + "]";
    for (const RegistryValue& value : key.getValues()) {
        out += " <" + value.name + ">" + std::to_string(value.type) + ":" +
               std::string(value.data.begin(), value.data.end());
    }
    for (const auto& [name, subKey] : key.getSubKeys()) describe(*subKey, path + "\\" + name, out);
}

std::string describe(const RegistryKey& root) {
    std::string out;
    describe(root, "", out);
    return out;
}

// A key path of the given number of levels, every key named k.
std::string nestedPath(std::size_t levels) {
    std::string path = "k";
    for (std::size_t level = 1; level < levels; ++level) path += "\\k";
    return path;
}

}  // namespace

TEST(RegistryFileFormat, WritesTheDocumentedForm) {
    RegistryKey root;
    RegistryKey* key = root.createPath("Software\\Velmorant");
    setBytes(*key, "", RegistryValue::typeString, std::string("161\0", 4));
    setBytes(*key, "Count", RegistryValue::typeDword, std::string("\x0a\x00\x00\x80", 4));
    setBytes(*key, "Quote \"and\" back\\slash", RegistryValue::typeString, std::string("line\nnext\ttab\x01\0", 15));
    setBytes(*key, "Blob", RegistryValue::typeBinary, "\xde\xad");
    setBytes(*key, "Raw", RegistryValue::typeString, "no NUL");
    root.createPath("Software\\Empty");
    EXPECT_EQ(RegistryFileFormat::write(root), "Tarvex registry 1\n"
                                               "[Software]\n"
                                               "[Software\\Empty]\n"
                                               "[Software\\Velmorant]\n"
                                               "@=\"161\"\n"
                                               "\"Count\"=dword:8000000a\n"
                                               "\"Quote \\\"and\\\" back\\\\slash\"=\"line\\nnext\\ttab\\x01\"\n"
                                               "\"Blob\"=hex:de,ad\n"
                                               "\"Raw\"=hex(1):6e,6f,20,4e,55,4c\n"
                                               "end\n");
}

TEST(RegistryFileFormat, EveryValueShapeSurvivesARoundTrip) {
    RegistryKey root;
    RegistryKey* key = root.createPath("Keys]with [brackets]\\Ünïcode ключ");
    setBytes(*key, "", RegistryValue::typeString, std::string("\0", 1));
    setBytes(*key, "Embedded NUL", RegistryValue::typeString, std::string("a\0b\0", 4));
    setBytes(*key, "Short number", RegistryValue::typeDword, "\x01\x02\x03");
    setBytes(*key, "Empty binary", RegistryValue::typeBinary, "");
    setBytes(*key, "Multi text", 7, std::string("a\0b\0\0", 5));
    setBytes(*key, "All bytes", RegistryValue::typeBinary, [] {
        std::string bytes;
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
        return bytes;
    }());
    std::string controls;
    for (int i = 1; i < 0x20; ++i) controls += static_cast<char>(i);
    controls += "\x7f\xc3\xa9\"\\";
    setBytes(*key, controls, RegistryValue::typeString, controls + '\0');
    root.createPath("Empty leaf");

    const std::string text = RegistryFileFormat::write(root);
    RegistryKey read;
    std::string problem;
    ASSERT_TRUE(RegistryFileFormat::parse(text, read, problem)) << problem << "\n" << text;
    EXPECT_EQ(describe(read), describe(root));
    EXPECT_EQ(RegistryFileFormat::write(read), text);
}

// A file cut anywhere, even at the end of a line, is told from a whole one.
TEST(RegistryFileFormat, EveryTruncationIsDetected) {
    RegistryKey root;
    setBytes(*root.createPath("A\\B"), "V", RegistryValue::typeString, std::string("text\0", 5));
    setBytes(*root.createPath("A\\C"), "N", RegistryValue::typeDword, "\1\0\0\0");
    const std::string text = RegistryFileFormat::write(root);
    for (std::size_t length = 0; length < text.size(); ++length) {
        RegistryKey read;
        std::string problem;
        EXPECT_FALSE(RegistryFileFormat::parse(text.substr(0, length), read, problem)) << length;
        EXPECT_FALSE(problem.empty());
    }
}

TEST(RegistryFileFormat, DamagedLinesAreRefused) {
    struct Case {
        std::string body;
        const char* problem;
    };
    const Case cases[] = {
        { "\"V\"=\"x\"\n", "line 2: a value before the first key" },
        { "[K]\n\"V\"=\"unterminated\n", "line 3: an unreadable value" },
        { "[K]\n\"V\"=\"bad \\q escape\"\n", "line 3: an unreadable value" },
        { "[K]\n\"V\"=hex:0g\n", "line 3: an unreadable value" },
        { "[K]\n\"V\"=hex:00,\n", "line 3: an unreadable value" },
        { "[K]\n\"V\"=dword:123\n", "line 3: an unreadable value" },
        { "[K]\n\"V\"=hex(zz):00\n", "line 3: an unreadable value" },
        { "[K]\n\"V\"=number:3\n", "line 3: an unreadable value" },
        { "[K]\n\"V\"=\"x\" trailing\n", "line 3: an unreadable value" },
        { "[K]\n\"\"=\"x\"\n", "line 3: an unreadable value" },
        { "[K\n", "line 2: a key line without its closing bracket" },
        { "[K\\\\L]\n", "line 2: an invalid key path" },
        // A few kilobytes would otherwise make a tree whose file repeats each path for every level below it.
        { "[K]\n[K\\L]\n[" + nestedPath(20000) + "]\n", "line 4: keys nested deeper than a settings file may hold" },
        { "[K]\nend\n[L]\n", "line 4: text after the end line" },
    };
    for (const Case& c : cases) {
        std::string text = std::string(RegistryFileFormat::headerLine) + "\n" + c.body;
        if (c.body.find("end\n") == std::string::npos) text += "end\n";
        RegistryKey read;
        std::string problem;
        EXPECT_FALSE(RegistryFileFormat::parse(text, read, problem)) << c.body.substr(0, 40);
        EXPECT_EQ(problem, c.problem) << c.body.substr(0, 40);
    }
    RegistryKey read;
    std::string problem;
    EXPECT_FALSE(RegistryFileFormat::parse("Some other file\nend\n", read, problem));
    EXPECT_EQ(problem, "line 1: not a registry file of this format");
}

TEST(RegistryFileFormat, CommentsBlankLinesAndLineFeedsWithReturnsAreRead) {
    const std::string text = "Tarvex registry 1\r\n; edited by hand\n\n[K]\r\n\"V\"=\"x\"\r\nend\r\n";
    RegistryKey read;
    std::string problem;
    ASSERT_TRUE(RegistryFileFormat::parse(text, read, problem)) << problem;
    const RegistryKey* key = read.findPath("K");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->findValue("v"), nullptr);
    EXPECT_EQ(key->findValue("v")->data, (std::vector<unsigned char> { 'x', 0 }));
}

TEST(RegistryFileFormat, KeysAsDeepAsAFileMayHoldRoundTrip) {
    RegistryKey root;
    RegistryKey* deepest = root.createPath(nestedPath(RegistryKey::maxDepth));
    ASSERT_NE(deepest, nullptr);
    setBytes(*deepest, "V", RegistryValue::typeString, std::string("deep\0", 5));
    EXPECT_EQ(root.createPath(nestedPath(RegistryKey::maxDepth + 1)), nullptr);
    EXPECT_EQ(root.getHeight(), RegistryKey::maxDepth);

    const std::string text = RegistryFileFormat::write(root);
    RegistryKey read;
    std::string problem;
    ASSERT_TRUE(RegistryFileFormat::parse(text, read, problem)) << problem;
    EXPECT_EQ(describe(read), describe(root));
}

// Keys made one below the other, far deeper than any file holds, are cleared
// and freed without running out of stack.
TEST(RegistryFileFormat, AChainOfKeysIsFreedWithoutRecursion) {
    constexpr int levels = 200000;
    auto root = std::make_unique<RegistryKey>();
    RegistryKey* key = root.get();
    for (int level = 0; level < levels; ++level) key = key->addSubKey("k");
    EXPECT_EQ(root->getHeight(), static_cast<std::size_t>(levels));
    root->createPath("k\\k")->clear();
    EXPECT_EQ(root->getHeight(), 2u);
    key = root.get();
    for (int level = 0; level < levels; ++level) key = key->addSubKey("k");
    root.reset();
}
