// The path mapper: prefixes learned from a located file, the search in the
// listed folders, and the folders added below a start (find is the oracle).

#include "storage/FNPathMapper.h"
#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"
#include "storage/tests/FileTestSupport.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

FNPath file(const std::string& text) {
    return FNPath(text.c_str(), FNPath::fileKind);
}
FNPath folder(const std::string& text) {
    return FNPath(text.c_str(), FNPath::folderKind);
}

std::string textOf(FNPath* path) {
    const FSharedHolder<FNPath> held(path);
    return held ? held->fullPath().getChars() : std::string("(null)");
}

std::set<std::string> listedFolders(const FNPathMapper& mapper) {
    std::set<std::string> folders;
    for (int i = 0; i < mapper.getFolders().getCount(); ++i)
        folders.insert(static_cast<const FNPath*>(mapper.getFolders().at(i))->fullPath().getChars());
    return folders;
}

void makeFolders(const TemporaryFolder& root, std::initializer_list<const char*> names) {
    for (const char* name : names) mkdir(root.file(name).c_str(), 0755);
}

}  // namespace

// Paths written on Windows arrive with '/' (FNPath turns them); paths of this
// system start at "/", where one path may be the whole end of the other.
TEST(FNPathMapper, LearnsThePrefixesFromTheCommonEnd) {
    struct Case {
        const char* lost;
        const char* found;
        bool mapped;
        const char* oldPrefix;
        const char* newPrefix;
    };
    const Case cases[] = {
        { "C:/A/x.wav", "D:/B/A/x.wav", true, "C:", "D:/B" },
        { "D:/Proj/Audio/a.wav", "E:/Backup/Proj/Audio/a.wav", true, "D:", "E:/Backup" },
        { "C:/A/x.wav", "C:/A/x.wav", false, "", "" },
        { "C:/Take/a.wav", "D:/Take/a.aif", true, "C", "D" },
        { "C:/One/a.wav", "D:/Two/a.aif", false, "", "" },
        { "C:/PROJ/a.wav", "E:/proj/A.WAV", true, "C", "E" },
        { "/home/ann/Proj/x.wav", "/media/usb/Proj/x.wav", true, "/home/ann", "/media/usb" },
        { "/data/Proj/x.wav", "/mnt/disk/data/Proj/x.wav", true, "", "/mnt/disk" },
        { "/mnt/disk/data/Proj/x.wav", "/data/Proj/x.wav", true, "/mnt/disk", "" },
        { "Proj/x.wav", "/mnt/Proj/x.wav", false, "", "" },
    };
    for (const Case& c : cases) {
        const FNPath lost = file(c.lost);
        const FNPath found = file(c.found);
        const FNPathMapper mapper(&lost, &found);
        EXPECT_EQ(mapper.isMapped(), c.mapped) << c.lost << " -> " << c.found;
        EXPECT_STREQ(mapper.getOldPrefix().getChars(), c.oldPrefix) << c.lost;
        EXPECT_STREQ(mapper.getNewPrefix().getChars(), c.newPrefix) << c.lost;
        ASSERT_EQ(mapper.getFolders().getCount(), 1);
        FNPath foundFolder(found);
        foundFolder.ascend();
        EXPECT_TRUE(mapper.getFolders().at(0)->isEqual(&foundFolder)) << "the found file's folder is searched first";
    }
}

TEST(FNPathMapper, MapsPathsThatBeginWithTheOldPrefix) {
    const FNPath lost = file("C:/A/x.wav");
    const FNPath found = file("D:/B/A/x.wav");
    const FNPathMapper mapper(&lost, &found);
    const std::pair<const char*, const char*> cases[] = {
        { "C:/A/x.wav", "D:/B/A/x.wav" },
        { "C:/A/y.wav", "D:/B/A/y.wav" },
        { "c:/a/Sub/y.wav", "D:/B/a/Sub/y.wav" },  // the prefix matches whatever the case
        { "E:/A/y.wav", "(null)" },
        { "C/A/y.wav", "(null)" },  // not absolute
        { "C", "(null)" },
    };
    for (const auto& [asked, expected] : cases) {
        const FNPath path = file(asked);
        EXPECT_EQ(textOf(mapper.mapPath(&path)), expected) << asked;
    }
    const FNPath other = file("C:/A/y.wav");
    const FNPath aFolder = folder("C:/A/Takes");
    const FSharedHolder<FNPath> mappedFolder(mapper.mapPath(&aFolder));
    ASSERT_TRUE(mappedFolder);
    EXPECT_TRUE(mappedFolder->isFolder());
    EXPECT_EQ(textOf(FNPathMapper().mapPath(&other)), "(null)") << "nothing learned";

    const FSharedHolder<CmObject> copy(mapper.clone());
    auto* cloned = static_cast<FNPathMapper*>(copy.get());
    EXPECT_TRUE(cloned->isMapped());
    EXPECT_STREQ(cloned->getNewPrefix().getChars(), "D:/B");
    ASSERT_EQ(cloned->getFolders().getCount(), 1);
    EXPECT_NE(cloned->getFolders().at(0), mapper.getFolders().at(0));
    EXPECT_EQ(textOf(cloned->mapPath(&other)), "D:/B/A/y.wav");
}

// Beyond the first search folder a file is only found in a folder named like
// the one it was in, unless the check is skipped.
TEST(FNPathMapper, FindsMissingFilesInTheSearchFolders) {
    TemporaryFolder root;
    makeFolders(root, { "E", "E/Audio", "F", "F/Other" });
    const FNPath audio = folder(root.file("E/Audio"));
    FNPathMapper mapper(&audio);
    const FNPath other = folder(root.file("F/Other"));
    ASSERT_TRUE(mapper.addSearchFolders(&other));
    ASSERT_EQ(mapper.getFolders().getCount(), 2);
    const FNPath missing = file("C:/Audio/z.wav");

    EXPECT_EQ(textOf(mapper.find(&missing, false)), "(null)");
    writeFile(root.file("F/Other/z.wav"), "");
    EXPECT_EQ(textOf(mapper.find(&missing, false)), "(null)");
    EXPECT_EQ(textOf(mapper.find(&missing, true)), root.file("F/Other/z.wav"));
    writeFile(root.file("E/Audio/z.wav"), "");
    EXPECT_EQ(textOf(mapper.find(&missing, false)), root.file("E/Audio/z.wav"));

    // A folder asked for by the first search folder's own name is that folder.
    const FNPath lostFolder = folder("C:/Session/Audio");
    EXPECT_EQ(textOf(mapper.find(&lostFolder, false)), root.file("E/Audio"));
    EXPECT_EQ(textOf(mapper.candidate(&missing, 2, true)), "(null)");

    // The mapping comes first: a file whose folder is mapped is found there.
    makeFolders(root, { "G", "G/Audio", "G/Audio/Sub" });
    writeFile(root.file("G/Audio/Sub/w.wav"), "");
    const FNPath lost = file("C:/Audio/x.wav");
    const FNPath found = file(root.file("G/Audio/x.wav"));
    const FNPathMapper learned(&lost, &found);
    const FNPath inSub = file("C:/Audio/Sub/w.wav");
    EXPECT_EQ(textOf(learned.find(&inSub, false)), root.file("G/Audio/Sub/w.wav"));
}

TEST(FNPathMapper, AddsTheFoldersBelowAStartOnce) {
    TemporaryFolder root;
    makeFolders(root, { "a", "a/b", "a/b/c", "a/b/c/d", "a/b/c/d/e", "x" });
    writeFile(root.file("a/file.wav"), "");
    symlink(root.file("a").c_str(), root.file("x/link").c_str());

    FNPathMapper mapper;
    const FNPath nowhere = folder(root.file("nowhere"));
    EXPECT_FALSE(mapper.addSearchFolders(&nowhere));
    const FNPath aFile = folder(root.file("a/file.wav"));
    EXPECT_FALSE(mapper.addSearchFolders(&aFile));
    EXPECT_EQ(mapper.getFolders().getCount(), 0);
    EXPECT_TRUE(mapper.addSearchFolders(nullptr)) << "no folder listed: nothing to do";

    const FNPath start = folder(root.getPath());
    ASSERT_TRUE(mapper.addSearchFolders(&start));
    ASSERT_TRUE(mapper.addSearchFolders(&start));
    const std::set<std::string> expected = { root.getPath(),     root.file("a"),       root.file("a/b"),
                                             root.file("a/b/c"), root.file("a/b/c/d"), root.file("x") };
    EXPECT_EQ(listedFolders(mapper), expected) << "four levels down, no links, no files";
    EXPECT_EQ(mapper.getFolders().getCount(), static_cast<int>(expected.size()));

    const FNPath inA = folder(root.file("a"));
    FNPathMapper fromFirst(&inA);
    ASSERT_TRUE(fromFirst.addSearchFolders(nullptr));
    EXPECT_EQ(listedFolders(fromFirst), (std::set<std::string> { root.file("a"), root.file("a/b"), root.file("a/b/c"),
                                                                 root.file("a/b/c/d"), root.file("a/b/c/d/e") }));
}

// find(1) lists the same folders, breadth and depth as the walk.
TEST(FNPathMapperPeer, SubFoldersAgreeWithFind) {
    TemporaryFolder root;
    makeFolders(root,
                { "Audio", "Audio/Takes", "Audio/Takes/Old", "Audio/Takes/Old/Older", "Audio/Takes/Old/Older/Oldest",
                  "Audio/Edits", "Mix", "Mix/Stems", "Odd name", "Odd name/Ünïcödé", ".hidden", ".hidden/inner" });
    symlink("Audio", root.file("Audio link").c_str());
    FNPathMapper mapper;
    const FNPath start = folder(root.getPath());
    ASSERT_TRUE(mapper.addSearchFolders(&start));
    const std::string listing = runCommand("find '" + root.getPath() + "' -maxdepth 4 -type d");
    std::set<std::string> expected;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) expected.insert(line);
    ASSERT_GT(expected.size(), 1u) << "find did not answer";
    EXPECT_EQ(listedFolders(mapper), expected);
}
