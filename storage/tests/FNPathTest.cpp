#include "storage/FNPath.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FSpecialFolders.h"
#include "storage/tests/FileTestSupport.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using testsupport::EnvironmentScope;
using testsupport::TemporaryFolder;

namespace {

std::string folderOf(const FNPath& path) {
    CmText folder;
    path.getFolderText(folder);
    return folder.getChars();
}

std::string nameOf(const FNPath& path) {
    return path.getNameText().getChars();
}

}  // namespace

TEST(FNPath, SetFromStringSplitsAtTheLastSeparator) {
    struct Case {
        const char* text;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        { "/home/a/Audio/Take.wav", "/home/a/Audio/", "Take.wav" },
        { "/home/a/Audio/", "/home/a/", "Audio" },
        { "/Take.wav", "/", "Take.wav" },
        { "/", "/", "" },
        { "Take.wav", "/kept/", "Take.wav" },  // no separator: the folder stays
        { "Mix/Take.wav", "Mix/", "Take.wav" },
        { "C:/", "C:", "" },  // a stored drive root
        { "C:/Audio/Take.wav", "C:/Audio/", "Take.wav" },
        { "x", "/kept/", "x" },  // one character is a name, not a root
    };
    for (const Case& c : cases) {
        FNPath path("/kept/old.wav", FNPath::fileKind);
        path.setFromString(c.text);
        EXPECT_EQ(folderOf(path), c.folder) << c.text;
        EXPECT_EQ(nameOf(path), c.name) << c.text;
        EXPECT_TRUE(path.isFile()) << "the kind does not change";
    }
    FNPath path("/kept/old.wav", FNPath::fileKind);
    path.setFromString(std::string(FNPath::maxPathLength + 1, 'a').c_str());
    EXPECT_EQ(nameOf(path), "old.wav") << "a text too long for the system is refused";
}

TEST(FNPath, AscendAndDescend) {
    FNPath path("/Audio/Song/Take.wav", FNPath::fileKind);
    path.ascend();
    EXPECT_EQ(path.fullPath(), "/Audio/Song");
    EXPECT_TRUE(path.isFolder());
    path.ascend();
    EXPECT_EQ(folderOf(path), "/");
    EXPECT_EQ(nameOf(path), "Audio");
    path.ascend();
    EXPECT_EQ(path.fullPath(), "/");
    EXPECT_TRUE(path.isRootFolder());
    path.ascend();
    EXPECT_EQ(path.fullPath(), "/") << "the root stays";

    FNPath stored("C:/Audio/Take.wav", FNPath::fileKind);
    stored.ascend();
    stored.ascend();
    EXPECT_EQ(folderOf(stored), "C:");
    EXPECT_EQ(nameOf(stored), "") << "a Windows path ascends to its drive";

    FNPath folder("/Audio/", FNPath::folderKind);
    folder.setFromString("/Audio/Song");
    folder.descend("Mix", FNPath::fileKind);
    EXPECT_EQ(folderOf(folder), "/Audio/Song/");
    EXPECT_EQ(nameOf(folder), "Mix");
    EXPECT_TRUE(folder.isFile());

    const FNPath parent("/Audio/Song", FNPath::folderKind);
    const FNPath child("Take.wav", &parent, FNPath::fileKind);
    EXPECT_EQ(child.fullPath(), "/Audio/Song/Take.wav");
}

TEST(FNPath, RootsAndAbsolutePaths) {
    struct Case {
        const char* text;
        bool root;
        bool absolute;
    };
    const Case cases[] = {
        { "/", true, true },
        { "C:", true, true },
        { "C:/", true, true },
        { "//server", true, true },
        { "//server/share", false, true },
        { "/Audio", false, true },
        { "Audio/Take.wav", false, false },
        { "C:/Audio/x.wav", false, true },
    };
    for (const Case& c : cases) {
        const FNPath path(c.text, FNPath::folderKind);
        EXPECT_EQ(path.isRootFolder(), c.root) << c.text;
        EXPECT_EQ(path.isAbsolute(), c.absolute) << c.text;
    }
}

// Whole names: a folder whose name merely begins like another is not inside it.
TEST(FNPath, IsInsideComparesWholeNames) {
    const FNPath audio("/a/Audio", FNPath::folderKind);
    const FNPath audioSlash("/a/Audio/", FNPath::folderKind);
    const FNPath root("/", FNPath::folderKind);
    const FNPath audioAsFile("/a/Audio", FNPath::fileKind);
    struct Case {
        const char* path;
        const FNPath* folder;
        bool inside;
    };
    const Case cases[] = {
        { "/a/Audio/Take.wav", &audio, true },
        { "/a/Audio/Sub/Take.wav", &audioSlash, true },
        { "/a/Audio", &audio, true },
        { "/a/Au", &audio, false },
        { "/a/Audio2/Take.wav", &audio, false },
        { "/a/audio/Take.wav", &audio, false },  // names keep their case
        { "/a/Audio/Take.wav", &root, true },
        { "/a/Audio/Take.wav", &audioAsFile, false },
    };
    for (const Case& c : cases) {
        const FNPath path(c.path, FNPath::fileKind);
        EXPECT_EQ(path.isInside(c.folder), c.inside) << c.path << " in " << c.folder->fullPath();
    }
}

TEST(FNPath, ComparisonKeepsLetterCase) {
    const FNPath take("/Audio/Take.wav", FNPath::fileKind);
    const FNPath same("/Audio/Take.wav", FNPath::folderKind);
    const FNPath lower("/audio/take.wav", FNPath::fileKind);
    EXPECT_TRUE(take.sameAs(&same)) << "the kind does not count";
    EXPECT_TRUE(take.isEqual(&same));
    EXPECT_TRUE(take.differs(&lower));
    CmText::setCaseSensitive(false);
    EXPECT_FALSE(take.isEqual(&lower)) << "the thread's case switch does not reach file names";
    EXPECT_NE(take.compare(&lower), 0);
    CmText::setCaseSensitive(true);
    EXPECT_LT(take.compare(&lower), 0);
    EXPECT_EQ(take.compare(&same), 0);
    const FPath plain("Take.wav");
    EXPECT_EQ(take.compare(&plain), -1);
}

TEST(FNPath, CopyFullPathAndIllegalCharacters) {
    char buffer[FNPath::fullPathCapacity];
    const std::string fits = "/" + std::string(FNPath::maxPathLength - 1, 'a');
    FNPath path(fits.c_str(), FNPath::fileKind);
    path.copyFullPath(buffer);
    EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(FNPath::maxPathLength));
    path.descend("b", FNPath::fileKind);
    path.copyFullPath(buffer);
    EXPECT_STREQ(buffer, "") << "longer than the system takes";

    struct Case {
        const char* name;
        char replacement;
        const char* result;
    };
    const Case cases[] = {
        { "a?b*c:d", 0, "aSbxc_d" },
        { "x\"<>|\\y", 0, "x_____y" },
        { "a?b*c", '-', "a-b-c" },
    };
    for (const Case& c : cases) {
        FNPath named("/Mix: v2/x", FNPath::fileKind);
        named.setName(c.name);
        EXPECT_TRUE(named.replaceIllegalChars(c.replacement));
        EXPECT_EQ(nameOf(named), c.result);
        EXPECT_EQ(folderOf(named), "/Mix: v2/") << "existing folders keep their names";
    }
}

TEST(FNPath, StoredFormsOfEveryVersion) {
    FNPath path("/Audio/Take.wav", FNPath::fileKind);
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeContents(&path));
    }
    // Name, type (code, three texts), version 2, kind, folder.
    const std::string bytes(stream.getData(), stream.getLength());
    EXPECT_EQ(bytes.substr(29, 6), std::string("\x02\0\0\0\0\0", 6));
    EXPECT_EQ(bytes.substr(35), std::string("\x08\0\0\0/Audio/\0", 12));
    stream.rewind();
    FNPath read;
    {
        FStreamArchive archive(&stream, false);
        ASSERT_TRUE(archive.readContents(&read));
    }
    EXPECT_TRUE(read.sameAs(&path));

    // Written on Windows: versions 0 and 1 (backslashes), and an unknown version.
    struct Case {
        std::int32_t version;
        std::string rest;
        const char* folder;
    };
    const Case cases[] = {
        { 0, std::string(40, '\0'), "" },
        { 1, std::string("\x0a\0\0\0C:\\Audio\0", 14), "C:/Audio/" },
        { 2, std::string("\x09\0\0\0C:/Audio\0", 13), "C:/Audio/" },
        { 3, std::string("\x09\0\0\0C:/Audio\0", 13), "" },
    };
    for (const Case& c : cases) {
        FMemoryStream stored;
        stored.writeCString("Take.wav");
        stored.writeInt32(0);
        for (int i = 0; i < 3; ++i) stored.writeInt32(0);
        stored.writeInt32(c.version);
        stored.writeInt16(FNPath::fileKind);
        stored.writeBytes(c.rest.data(), static_cast<int>(c.rest.size()));
        stored.rewind();
        FNPath windows;
        FStreamArchive archive(&stored, false);
        EXPECT_TRUE(archive.readContents(&windows));
        EXPECT_EQ(nameOf(windows), "Take.wav") << c.version;
        EXPECT_EQ(folderOf(windows), c.folder) << c.version;
    }
}

// makeUnique on a real folder, numbering as the program always has.
TEST(FNPath, MakeUniqueNumbersNames) {
    struct Case {
        std::vector<const char*> existing;
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        { {}, "Take.wav", "Take.wav" },
        { { "Take.wav" }, "Take.wav", "Take-01.wav" },
        { { "Take.wav", "Take-07.wav" }, "Take.wav", "Take-01.wav" },
        { { "Take.wav", "Take-01.wav", "Take-07.wav" }, "Take.wav", "Take-08.wav" },
        { { "Take-03.wav" }, "Take-03.wav", "Take-04.wav" },
        { { "Take-01" }, "Take-01", "Take-02" },
        { { "Untitled" }, "", "Untitled-01" },
        { { "Take.wav", "take-01.wav" }, "Take.wav", "Take-01.wav" },  // another name: case counts
        { { "Take.wav", "Take-01.wav", "Take-99.wav" }, "Take.wav", "Take-100.wav" },
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        for (const char* name : c.existing) writeFile(folder.file(name), "x");
        FNPath path(folder.file("x").c_str(), FNPath::fileKind);
        path.setName(c.name);
        EXPECT_TRUE(path.makeUnique());
        EXPECT_EQ(nameOf(path), c.result) << c.name;
        EXPECT_EQ(folderOf(path), folder.getPath() + "/");
    }

    // A name at the length limit still gets its number and stays creatable.
    TemporaryFolder folder;
    const std::string longName = std::string(FPath::maxNameLength - 4, 'n') + ".wav";
    writeFile(folder.file(longName.c_str()), "x");
    FNPath path(folder.file(longName.c_str()).c_str(), FNPath::fileKind);
    path.makeUnique();
    EXPECT_EQ(path.getNameText().getLength(), FPath::maxNameLength);
    EXPECT_EQ(nameOf(path).substr(FPath::maxNameLength - 7), "-01.wav");
    FFileStream* created = fileSystem()->createFile(&path, FFileStream::writeAccess);
    EXPECT_NE(created, nullptr);
    fileSystem()->closeFile(created);
}

// Many writers asking for "Take.wav" at once each get a file of their own.
TEST(FNPath, UniqueFilesAreCreatedWithoutARace) {
    TemporaryFolder folder;
    constexpr int writers = 8;
    constexpr int filesEach = 10;
    std::vector<std::thread> threads;
    std::vector<std::vector<std::string>> names(writers);
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < filesEach; ++i) {
                FNPath path(folder.file("Take.wav").c_str(), FNPath::fileKind);
                FFileStream* stream = fileSystem()->createUniqueFile(&path, FFileStream::writeAccess);
                if (stream == nullptr) continue;
                stream->writeChars(CmText(std::to_string(w).c_str()));
                names[w].push_back(nameOf(path));
                fileSystem()->closeFile(stream);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> distinct;
    for (int w = 0; w < writers; ++w) {
        EXPECT_EQ(names[w].size(), static_cast<std::size_t>(filesEach));
        for (const std::string& name : names[w]) {
            EXPECT_TRUE(distinct.insert(name).second) << name << " handed out twice";
            std::ifstream in(folder.file(name.c_str()));
            std::string contents;
            in >> contents;
            EXPECT_EQ(contents, std::to_string(w)) << name << " was overwritten";
        }
    }
    EXPECT_EQ(distinct.count("Take.wav"), 1u);
    EXPECT_EQ(distinct.count("Take-01.wav"), 1u);
    EXPECT_EQ(distinct.count("Take-02.wav"), 1u);
}

TEST(FNPath, SpecialFoldersFollowTheXdgFolders) {
    TemporaryFolder data;
    TemporaryFolder system;
    EnvironmentScope dataHome("XDG_DATA_HOME", data.getPath().c_str());
    EnvironmentScope dataDirs("XDG_DATA_DIRS", ("relative:" + system.getPath() + ":/usr/share").c_str());
    const std::string application = data.getPath() + "/Velmorant/Tarvex";

    const FNPath missing("Mix.bin", FSpecialFolders::applicationFolder, FNPath::fileKind, "Presets", false);
    EXPECT_EQ(missing.fullPath(), (application + "/Mix.bin").c_str()) << "stops at the missing folder";
    struct stat status { };
    EXPECT_NE(stat(application.c_str(), &status), 0);

    const FNPath made("Mix.bin", FSpecialFolders::userDataFolder, FNPath::fileKind, "Presets/Mixer", true);
    EXPECT_EQ(made.fullPath(), (application + "/Presets/Mixer/Mix.bin").c_str());
    ASSERT_EQ(stat((application + "/Presets/Mixer").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));

    const FNPath temporary("render.wav", FSpecialFolders::temporaryFolder, FNPath::fileKind, nullptr, true);
    FNPath temporaryFolder(temporary);
    temporaryFolder.ascend();
    ASSERT_EQ(stat(temporaryFolder.fullPath().getChars(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "the temporary folder is private";
    EXPECT_EQ(nameOf(temporaryFolder).rfind("Velmorant-Tarvex-", 0), 0u);

    const FNPath shared("Table.xml", FSpecialFolders::systemFolder, FNPath::fileKind, nullptr, true);
    EXPECT_EQ(shared.fullPath(), (system.getPath() + "/Velmorant/Table.xml").c_str());
    EXPECT_NE(stat((system.getPath() + "/Velmorant").c_str(), &status), 0) << "the system's folder is never made";

    const FNPath unknown("x", 5, FNPath::fileKind, nullptr, true);
    EXPECT_EQ(unknown.fullPath(), "x");
}

// A file's type comes from its first bytes when its extension is unknown.
TEST(FNPath, FileTypeFromTheFileContents) {
    static const FFileType chunkType("Chunk File", "RIFF", "riff");
    FFileType::addDetector([](const void* buffer, int length) -> const FFileType* {
        return length >= 4 && std::memcmp(buffer, "RIFF", 4) == 0 ? &chunkType : nullptr;
    });
    TemporaryFolder folder;
    std::ofstream(folder.file("take.unknown")) << "RIFF....WAVE";
    std::ofstream(folder.file("notes.txt2")) << "text";
    FNPath detected(folder.file("take.unknown").c_str(), FNPath::fileKind);
    EXPECT_EQ(detected.getFileType().getDescriptionText(), "Chunk File");
    FNPath other(folder.file("notes.txt2").c_str(), FNPath::fileKind);
    EXPECT_EQ(other.getFileType().getExtensionText(), "txt2");
    FNPath directory(folder.getPath().c_str(), FNPath::folderKind);
    EXPECT_EQ(directory.getFileType().getDescriptionText(), "Directory");
}
