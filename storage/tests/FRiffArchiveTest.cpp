#include "storage/FRiffArchive.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "collect/FStreamCounter.h"
#include "collect/GModel.h"
#include "storage/FBufferedStream.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"
#include "storage/tests/FileTestSupport.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

// Stands in for the project document, under the class name project files use.
class PArrangement : public GModel {
    TARVEX_CLASS(PArrangement)
};

class ProjectDevices : public GModel {
    TARVEX_CLASS(ProjectDevices)
};

std::string bigEndian(std::int32_t value) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

// A project as the application writes it: the document and the devices.
std::string writtenProject() {
    FSharedHolder<PArrangement> arrangement(new PArrangement);
    arrangement->setName("Song");
    FSharedHolder<ProjectDevices> devices(new ProjectDevices);
    FMemoryStream stream;
    stream.swap = 1;
    FRiffArchive container(&stream);
    container.addObject("Arrangement1", arrangement.get());
    container.addObject("Devices", devices.get());
    EXPECT_TRUE(container.write(FRiffArchive::projectFormType));
    return contentsOf(stream);
}

struct StoredContainer {
    explicit StoredContainer(const std::string& bytes) {
        stream.swap = 1;
        stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
        stream.rewind();
    }
    FMemoryStream stream;
    FRiffArchive container { &stream };
};

// The bytes an object's archive takes, measured by writing it to a counter.
std::int64_t archivedSize(const CmObject* object) {
    FStreamCounter counter;
    FStreamArchive archive(&counter, true);
    archive.writeSharedObject(object);
    return counter.getCountedSize();
}

}  // namespace

TARVEX_DEFINE_CLASS(PArrangement, GModel, 0)
TARVEX_DEFINE_CLASS(ProjectDevices, GModel, 0)

TEST(FRiffArchive, EmptyContainerIsTwelveBytes) {
    FMemoryStream stream;
    stream.swap = 1;
    FRiffArchive container(&stream);
    EXPECT_TRUE(container.write(FRiffArchive::projectFormType));
    EXPECT_EQ(contentsOf(stream), std::string("RIFF\0\0\0\0TRVX", 12));

    FRiffArchive reader(&stream);
    EXPECT_TRUE(reader.read(FRiffArchive::projectFormType));
    EXPECT_EQ(reader.getCount(), 0);
}

TEST(FRiffArchive, RootChunkHoldsTheNamesUnpadded) {
    const std::string bytes = writtenProject();
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(4, 4), bigEndian(static_cast<std::int32_t>(bytes.size()) - 12));
    EXPECT_EQ(bytes.substr(8, 4), "TRVX");
    const std::string root = "ROOT" + bigEndian(32) + bigEndian(12) + "Arrangement1" + bigEndian(12) + "PArrangement";
    EXPECT_EQ(bytes.substr(12, 40), root);
    EXPECT_EQ(bytes.substr(52, 4), "ARCH") << "no pad byte";
    // The archive's base is the chunk's first data byte: its first class entry stands at offset 0.
    EXPECT_EQ(bytes.substr(60, 4), bigEndian(-2));
}

TEST(FRiffArchive, EntriesLoadByNameInAnyOrder) {
    StoredContainer file(writtenProject());
    FRiffArchive& container = file.container;
    EXPECT_EQ(container.loadObject("Devices"), nullptr) << "nothing loads before read";
    ASSERT_TRUE(container.read(FRiffArchive::projectFormType));
    ASSERT_EQ(container.getCount(), 2);
    EXPECT_STREQ(container.getNameAt(1), "Devices");
    EXPECT_STREQ(container.getClassNameAt(0), "PArrangement");
    EXPECT_EQ(container.getNameAt(2), nullptr);
    EXPECT_EQ(container.getClassNameAt(-1), nullptr);
    EXPECT_EQ(container.indexOf("devices"), -1) << "names are case-sensitive";

    FSharedHolder<CmObject> devices(container.loadObject("Devices"));
    FSharedHolder<CmObject> arrangement(container.loadObject("Arrangement1"));
    ASSERT_TRUE(devices && arrangement);
    EXPECT_TRUE(devices->isClass("ProjectDevices"));
    EXPECT_EQ(static_cast<GModel*>(arrangement.get())->getNameText(), "Song");
    EXPECT_EQ(container.loadObject("Missing"), nullptr);
}

TEST(FRiffArchive, UnknownChunksAreSkipped) {
    std::string bytes = writtenProject();
    const std::size_t secondRoot = bytes.find("ROOT", 12 + 4);
    ASSERT_NE(secondRoot, std::string::npos);
    const std::string unknown = "JUNK" + bigEndian(5) + "12345";
    bytes.insert(secondRoot, unknown);
    bytes.replace(4, 4, bigEndian(static_cast<std::int32_t>(bytes.size()) - 12));

    StoredContainer file(bytes);
    ASSERT_TRUE(file.container.read(FRiffArchive::projectFormType));
    EXPECT_EQ(file.container.getCount(), 2);
    FSharedHolder<CmObject> devices(file.container.loadObject("Devices"));
    FSharedHolder<CmObject> arrangement(file.container.loadObject("Arrangement1"));
    EXPECT_TRUE(devices && arrangement);
}

TEST(FRiffArchive, SameObjectInTwoEntriesLoadsTwice) {
    FSharedHolder<GModel> model(new GModel("Shared"));
    FMemoryStream stream;
    stream.swap = 1;
    FRiffArchive writer(&stream);
    writer.addObject("One", model.get());
    writer.addObject("Two", model.get());
    ASSERT_TRUE(writer.write(FRiffArchive::projectFormType));

    FRiffArchive reader(&stream);
    ASSERT_TRUE(reader.read(FRiffArchive::projectFormType));
    FSharedHolder<CmObject> one(reader.loadObject("One"));
    FSharedHolder<CmObject> two(reader.loadObject("Two"));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(static_cast<GModel*>(two.get())->getNameText(), "Shared");
}

// An entry whose stored object is not of the class its "ROOT" chunk names
// loads as null; the other entries still load. (The chunk is longer than its
// two names here: the reader goes on at the chunk's end.)
TEST(FRiffArchive, EntryOfAnotherClassLoadsAsNull) {
    std::string bytes = writtenProject();
    const std::size_t className = bytes.find("PArrangement");
    bytes.replace(className - 4, 16, bigEndian(8) + "CmString" + "XXXX");
    StoredContainer file(bytes);
    ASSERT_TRUE(file.container.read(FRiffArchive::projectFormType));
    EXPECT_STREQ(file.container.getClassNameAt(0), "CmString");
    EXPECT_EQ(file.container.loadObject("Arrangement1"), nullptr);
    FSharedHolder<CmObject> devices(file.container.loadObject("Devices"));
    EXPECT_TRUE(devices);
}

// Files in the other byte order, of another form type, or damaged are refused;
// nothing loads from a container whose read failed.
TEST(FRiffArchive, DamagedContainersAreRefused) {
    const std::string good = writtenProject();
    const std::size_t secondRoot = good.find("ROOT", 16);
    auto patched = [&](std::size_t at, std::int32_t value) {
        std::string bytes = good;
        bytes.replace(at, 4, bigEndian(value));
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "little-endian magic", "FFIR" + good.substr(4) },
        { "other form type", good.substr(0, 8) + "ZSMX" + good.substr(12) },
        { "negative form size", patched(4, -12) },
        { "form size beyond the chunks", patched(4, static_cast<std::int32_t>(good.size())) },
        { "form size inside a chunk", patched(4, 20) },
        { "negative chunk size", patched(16, -8) },
        { "chunk size beyond the file", patched(16, 0x7FFFFFF0) },
        { "name longer than its chunk", patched(20, 1000) },
        { "negative name length", patched(20, -1) },
        { "class name longer than its chunk", patched(36, 0x7FFFFFFF) },
        { "second entry cut", good.substr(0, secondRoot + 10) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredContainer file(c.bytes);
        EXPECT_FALSE(file.container.read(FRiffArchive::projectFormType));
        EXPECT_EQ(file.container.loadObject("Arrangement1"), nullptr);
    }
    StoredContainer empty("");
    EXPECT_FALSE(empty.container.read(FRiffArchive::projectFormType));
    EXPECT_EQ(empty.container.getCount(), 0);
}

// Every cut of a project file is refused or loads safely.
TEST(FRiffArchive, TruncatedContainersNeverCrash) {
    const std::string good = writtenProject();
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        StoredContainer file(good.substr(0, cut));
        EXPECT_FALSE(file.container.read(FRiffArchive::projectFormType)) << cut;
        FSharedHolder<CmObject> loaded(file.container.loadObject("Devices"));
    }
}

// python's chunk module (big-endian, unaligned) walks a project file our writer
// produced through a buffered file stream, and the file reads back.
TEST(FRiffArchivePeer, PythonChunkModuleWalksAProjectFile) {
    TemporaryFolder folder;
    const std::string path = folder.file("song.tvx");
    FSharedHolder<PArrangement> arrangement(new PArrangement);
    arrangement->setName("A song whose name is long enough to make the archive odd-sized!");
    FSharedHolder<ProjectDevices> devices(new ProjectDevices);
    {
        FNPath filePath(path.c_str(), FNPath::fileKind);
        FSharedHolder<FFileStream> file(new FFileStream(&filePath, FFileStream::readAccess | FFileStream::writeAccess));
        ASSERT_TRUE(file->open(FFileStream::createAlways));
        file->swap = 1;
        FBufferedStream buffered(file.get(), FBufferedStream::writeBlockSize, true);
        FRiffArchive container(&buffered);
        container.addObject("Arrangement1", arrangement.get());
        container.addObject("Devices", devices.get());
        ASSERT_TRUE(container.write(FRiffArchive::projectFormType));
        buffered.flush();
        EXPECT_FALSE(file->hasError());
        EXPECT_TRUE(file->close());
    }

    const std::string program = "import sys, warnings\n"
                                "warnings.simplefilter('ignore')\n"
                                "import chunk\n"
                                "f = open(sys.argv[1], 'rb')\n"
                                "header = f.read(12)\n"
                                "print(header[:4].decode(), int.from_bytes(header[4:8], 'big'), header[8:].decode())\n"
                                "while True:\n"
                                "    try:\n"
                                "        c = chunk.Chunk(f, bigendian=True, align=False)\n"
                                "    except EOFError:\n"
                                "        break\n"
                                "    print(c.getname().decode(), c.getsize())\n"
                                "    c.skip()\n";
    const std::string listing = runCommand("python3 -c \"" + program + "\" " + path);
    const std::int64_t size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    const std::string expected = "RIFF " + std::to_string(size - 12) + " TRVX\n" + "ROOT 32\nARCH " +
                                 std::to_string(archivedSize(arrangement.get())) + "\n" + "ROOT 29\nARCH " +
                                 std::to_string(archivedSize(devices.get())) + "\n";
    EXPECT_EQ(listing, expected);
    EXPECT_EQ(size % 2, 1) << "an odd-sized file: no chunk was padded";

    FNPath filePath(path.c_str(), FNPath::fileKind);
    FSharedHolder<FFileStream> file(new FFileStream(&filePath, FFileStream::readAccess));
    ASSERT_TRUE(file->open(FFileStream::openExisting));
    file->swap = 1;
    FBufferedStream buffered(file.get(), FBufferedStream::readBlockSize, false);
    FRiffArchive container(&buffered);
    ASSERT_TRUE(container.read(FRiffArchive::projectFormType));
    FSharedHolder<CmObject> loaded(container.loadObject("Arrangement1"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(static_cast<GModel*>(loaded.get())->getNameText(), arrangement->getNameText());
}
