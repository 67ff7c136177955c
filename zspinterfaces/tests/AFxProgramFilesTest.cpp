// Effect program and bank files: their sizes and big-endian fields, plug-ins with more or
// fewer parameters than a file, banks that restore the current program, the chunk forms, and
// the files of other plug-ins refused.

#include "collect/FFileType.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "gui/tests/ScriptedFileDialog.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorDialog.h"
#include "storage/FNFileSystem.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A plug-in held in memory: programs of parameter values with names, an optional block of
// settings, and the dispatcher calls it heard.
struct FakePlugin {
    FakePlugin(int programCount, int parameterCount, bool chunks = false, std::int32_t id = 0x41424344,
               std::int32_t version = 3)
        : values(static_cast<std::size_t>(programCount), std::vector<float>(parameterCount, 0.0f)),
          names(static_cast<std::size_t>(programCount)) {
        effect.dispatcher = &dispatch;
        effect.setParameter = [](ZspEffect* e, std::int32_t index, float value) {
            self(e).values[self(e).current][index] = value;
        };
        effect.getParameter = [](ZspEffect* e, std::int32_t index) { return self(e).values[self(e).current][index]; };
        effect.numPrograms = programCount;
        effect.numParams = parameterCount;
        effect.flags = chunks ? ZspFlagChunks : 0;
        effect.uniqueId = id;
        effect.version = version;
        effect.object = this;
        for (int p = 0; p < programCount; ++p) {
            names[p] = "Program " + std::to_string(p);
            for (int i = 0; i < parameterCount; ++i) values[p][i] = static_cast<float>(p * 100 + i) / 1000.0f;
        }
    }

    static FakePlugin& self(ZspEffect* e) { return *static_cast<FakePlugin*>(e->object); }
    static std::intptr_t dispatch(ZspEffect* e, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                  void* pointer, float) {
        FakePlugin& plugin = self(e);
        plugin.heard.push_back(opcode);
        switch (opcode) {
        case ZspOpSetProgram: plugin.current = static_cast<std::size_t>(value); return 0;
        case ZspOpGetProgram: return static_cast<std::intptr_t>(plugin.current);
        case ZspOpGetProgramName:
            std::strcpy(static_cast<char*>(pointer), plugin.names[plugin.current].c_str());
            return 0;
        case ZspOpSetProgramName: plugin.names[plugin.current] = static_cast<const char*>(pointer); return 0;
        case ZspOpGetChunk:
            plugin.chunkAsked.push_back({ index, static_cast<std::int32_t>(value) });
            if (plugin.chunk.empty()) return 0;
            *static_cast<void**>(pointer) = plugin.chunk.data();
            return static_cast<std::intptr_t>(plugin.chunk.size());
        case ZspOpSetChunk:
            plugin.taken.assign(static_cast<const char*>(pointer), static_cast<std::size_t>(value));
            plugin.takenIndex = index;
            return 0;
        default: return 0;
        }
    }

    ZspEffect effect {};
    std::vector<std::vector<float>> values;
    std::vector<std::string> names;
    std::size_t current { 0 };
    std::string chunk;
    std::string taken;
    std::int32_t takenIndex { -1 };
    std::vector<std::pair<std::int32_t, std::int32_t>> chunkAsked;
    std::vector<std::int32_t> heard;
};

struct Loaded {
    explicit Loaded(FakePlugin& plugin) : instance(new ANEffect(nullptr, &plugin.effect, 1, 1)) { }
    ANEffect& operator*() const { return *instance; }
    FSharedHolder<ANEffect> instance;
};

std::string bytesOf(FMemoryStream& stream) {
    const std::int64_t size = stream.getSize();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream.seek(0, FStream::fromStart);
    stream.read(bytes.data(), static_cast<int>(size));
    stream.seek(0, FStream::fromStart);
    return bytes;
}

std::int32_t wordAt(const std::string& bytes, std::size_t offset) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

FSharedHolder<FMemoryStream> bigEndianStream() {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->swap = 1;
    return stream;
}

}  // namespace

TEST(AFxProgramFiles, AProgramIsItsHeaderNameAndBigEndianValues) {
    FakePlugin plugin(1, 10);
    plugin.names[0] = "A name far longer than the twenty-eight bytes a program keeps";
    Loaded effect(plugin);
    auto stream = bigEndianStream();
    ASSERT_EQ(AFxManager::writeProgram(*stream, *effect), 1);
    const std::string bytes = bytesOf(*stream);
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(bytes.substr(0, 4), "CcnK");
    EXPECT_EQ(wordAt(bytes, 4), 0) << "the byte size is written as 0";
    EXPECT_EQ(bytes.substr(8, 4), "FxCk");
    EXPECT_EQ(wordAt(bytes, 12), 1);
    EXPECT_EQ(wordAt(bytes, 16), 0x41424344);
    EXPECT_EQ(wordAt(bytes, 20), 3);
    EXPECT_EQ(wordAt(bytes, 24), 10);
    EXPECT_EQ(bytes.substr(28, 27), plugin.names[0].substr(0, 27));
    EXPECT_EQ(bytes[55], '\0') << "the name's last byte is always 0";
    const std::int32_t second = wordAt(bytes, 60);
    float value = 0;
    std::memcpy(&value, &second, 4);
    EXPECT_FLOAT_EQ(value, 0.001f);
}

TEST(AFxProgramFiles, AProgramLoadsIntoPluginsWithMoreOrFewerParameters) {
    const struct {
        int written;
        int reading;
        int set;
    } cases[] { { 10, 12, 10 }, { 12, 10, 10 }, { 3, 3, 3 } };
    for (const auto& row : cases) {
        FakePlugin source(1, row.written);
        source.names[0] = "Warm";
        Loaded from(source);
        auto stream = bigEndianStream();
        ASSERT_EQ(AFxManager::writeProgram(*stream, *from), 1);
        stream->seek(0, FStream::fromStart);
        FakePlugin target(1, row.reading, false);
        for (float& v : target.values[0]) v = -1.0f;
        Loaded into(target);
        ASSERT_EQ(AFxManager::readProgram(*stream, *into), 1) << row.written << " into " << row.reading;
        EXPECT_EQ(stream->remaining(), 0) << "surplus values are read past";
        for (int i = 0; i < row.reading; ++i)
            EXPECT_FLOAT_EQ(target.values[0][i], i < row.set ? source.values[0][i] : -1.0f) << i;
        EXPECT_EQ(target.names[0], "Warm");
        EXPECT_EQ(target.heard.front(), ZspOpProgramLoadBegins);
        EXPECT_EQ(target.heard.back(), ZspOpProgramLoadEnds);
        EXPECT_TRUE((*into).isChanged());
    }
}

TEST(AFxProgramFiles, ABankHoldsEveryProgramAndRestoresTheCurrentOne) {
    FakePlugin source(4, 3);
    source.current = 2;
    Loaded from(source);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    ASSERT_EQ(AFxManager::writeBank(*stream, *from), 1);
    EXPECT_EQ(stream->swap, 1) << "the bank leaves the stream big-endian";
    EXPECT_EQ(source.current, 2u) << "writing selects the program again that was current";
    const std::string bytes = bytesOf(*stream);
    ASSERT_EQ(bytes.size(), 428u) << "156 + 4 x (56 + 4 x 3)";
    EXPECT_EQ(bytes.substr(8, 4), "FxBk");
    EXPECT_EQ(wordAt(bytes, 24), 4);
    EXPECT_EQ(wordAt(bytes, 4), 0);
    EXPECT_EQ(bytes.substr(156, 4), "CcnK");
    EXPECT_EQ(AFxManager::peekBankId(*stream), 0x41424344);
    EXPECT_EQ(stream->tell(), 0) << "peeking moves back";

    FakePlugin target(4, 3);
    target.current = 1;
    for (auto& program : target.values)
        for (float& v : program) v = 0.0f;
    Loaded into(target);
    ASSERT_EQ(AFxManager::readBank(*stream, *into), 1);
    EXPECT_EQ(target.values, source.values);
    EXPECT_EQ(target.names, source.names);
    EXPECT_EQ(target.current, 1u) << "reading restores the program that was current";
    EXPECT_FALSE((*into).isChanged());
}

TEST(AFxProgramFiles, ChunkPluginsStoreTheirBlock) {
    FakePlugin source(2, 5, true);
    source.chunk = std::string("settings\0block", 14);
    Loaded from(source);
    auto program = bigEndianStream();
    ASSERT_EQ(AFxManager::writeProgram(*program, *from), 1);
    const std::string programBytes = bytesOf(*program);
    EXPECT_EQ(programBytes.substr(8, 4), "FPCh");
    EXPECT_EQ(programBytes.size(), 60u + 14u);
    FSharedHolder<FMemoryStream> bank(new FMemoryStream);
    ASSERT_EQ(AFxManager::writeBank(*bank, *from), 1);
    EXPECT_EQ(bytesOf(*bank).substr(8, 4), "FBCh");
    EXPECT_EQ(source.chunkAsked, (std::vector<std::pair<std::int32_t, std::int32_t>> { { 1, 1 }, { 0, 0 } }));

    FakePlugin target(2, 5, true);
    Loaded into(target);
    ASSERT_EQ(AFxManager::readProgram(*program, *into), 1);
    EXPECT_EQ(target.taken, source.chunk);
    EXPECT_EQ(target.takenIndex, 1);
    ASSERT_EQ(AFxManager::readBank(*bank, *into), 1);
    EXPECT_EQ(target.takenIndex, 0);

    // Without a block the bank is its header and a size of 0.
    FakePlugin empty(2, 5, true);
    Loaded none(empty);
    FSharedHolder<FMemoryStream> bare(new FMemoryStream);
    ASSERT_EQ(AFxManager::writeBank(*bare, *none), 1);
    const std::string bareBytes = bytesOf(*bare);
    ASSERT_EQ(bareBytes.size(), 160u);
    EXPECT_EQ(wordAt(bareBytes, 156), 0);

    // Another plug-in's block is skipped and the bank still counts as read.
    FakePlugin other(2, 5, true, 0x5A5A5A5A);
    Loaded foreign(other);
    bank->seek(0, FStream::fromStart);
    EXPECT_EQ(AFxManager::readBank(*bank, *foreign), 1);
    EXPECT_TRUE(other.taken.empty());
    EXPECT_EQ(bank->remaining(), 0);
}

TEST(AFxProgramFiles, FilesOfOtherPluginsAreRefused) {
    FakePlugin source(4, 3);
    Loaded from(source);
    auto program = bigEndianStream();
    ASSERT_EQ(AFxManager::writeProgram(*program, *from), 1);
    FSharedHolder<FMemoryStream> bank(new FMemoryStream);
    ASSERT_EQ(AFxManager::writeBank(*bank, *from), 1);
    auto damaged = bigEndianStream();
    const std::string garbage(96, 'x');
    damaged->write(garbage.data(), static_cast<int>(garbage.size()));

    const struct {
        FakePlugin plugin;
        FMemoryStream* stream;
        bool isBank;
        const char* why;
    } cases[] {
        { FakePlugin(4, 3, false, 0x11111111), program.get(), false, "another plug-in's program" },
        { FakePlugin(4, 3, false, 0x11111111), bank.get(), true, "another plug-in's bank" },
        { FakePlugin(4, 3, false, 0x41424344, 4), bank.get(), true, "a bank of another version" },
        { FakePlugin(5, 3), bank.get(), true, "a bank of another program count" },
        { FakePlugin(4, 3), damaged.get(), false, "no container" },
        { FakePlugin(4, 3), damaged.get(), true, "no container for a bank" },
        { FakePlugin(4, 3), bank.get(), false, "a bank read as a program" },
    };
    for (const auto& row : cases) {
        FakePlugin plugin = row.plugin;
        plugin.effect.object = &plugin;
        const auto before = plugin.values;
        Loaded into(plugin);
        row.stream->seek(0, FStream::fromStart);
        const int read =
            row.isBank ? AFxManager::readBank(*row.stream, *into) : AFxManager::readProgram(*row.stream, *into);
        EXPECT_EQ(read, 0) << row.why;
        EXPECT_EQ(plugin.values, before) << row.why;
    }
    program->seek(0, FStream::fromStart);
    EXPECT_EQ(AFxManager::peekBankId(*program), 0) << "a program is no bank";
}

TEST(AFxProgramFiles, AChunkSizeBeyondTheFileIsSkippedNotAllocated) {
    FakePlugin source(1, 2, true);
    source.chunk = "abc";
    Loaded from(source);
    auto stream = bigEndianStream();
    ASSERT_EQ(AFxManager::writeProgram(*stream, *from), 1);
    std::string bytes = bytesOf(*stream);
    bytes[56] = 0x7F;  // the size's top byte: about 2 GiB
    auto lying = bigEndianStream();
    lying->write(bytes.data(), static_cast<int>(bytes.size()));
    lying->seek(0, FStream::fromStart);
    FakePlugin target(1, 2, true);
    Loaded into(target);
    EXPECT_EQ(AFxManager::readProgram(*lying, *into), 1);
    EXPECT_TRUE(target.taken.empty());
}

TEST(AFxProgramFiles, TheFileDialogsSaveAndLoadTheSlotsProgramAndBank) {
    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    ScriptedFileDialog dialog(folder.getPath());
    FakePlugin source(2, 4);
    Loaded from(source);
    (*from).setName("Chorus");
    dialog.name = "Warm.fxp";
    EXPECT_EQ(AFxManager::saveProgram(*from), 1);
    EXPECT_EQ(testsupport::contentsOf(folder.file("Warm.fxp")).size(), 56u + 4u * 4u);
    dialog.name = "All.fxb";
    EXPECT_EQ(AFxManager::saveBank(*from), 1);
    EXPECT_EQ(testsupport::contentsOf(folder.file("All.fxb")).size(), 156u + 2u * (56u + 16u));

    FakePlugin target(2, 4);
    for (auto& program : target.values)
        for (float& v : program) v = 0.0f;
    Loaded into(target);
    dialog.name = "Warm.fxp";
    EXPECT_EQ(AFxManager::loadProgram(*into), 1);
    EXPECT_EQ(target.values[0], source.values[0]);
    dialog.name = "All.fxb";
    EXPECT_EQ(AFxManager::loadBank(*into), 1);
    EXPECT_EQ(target.values, source.values);
    dialog.name = "Missing.fxp";
    EXPECT_EQ(AFxManager::loadProgram(*into), AFxManager::fileNotOpened) << "a file that cannot be opened";
    testsupport::writeFile(folder.file("Noise.fxp"), "not a program at all");
    dialog.name = "Noise.fxp";
    EXPECT_EQ(AFxManager::loadProgram(*into), AFxManager::fileRefused) << "a file of other contents";
    dialog.cancel = true;
    EXPECT_EQ(AFxManager::saveProgram(*from), 0);
    EXPECT_EQ(AFxManager::loadBank(*into), 0);
    EXPECT_EQ(dialog.captions,
              (std::vector<std::string> { "Save Chorus Effect", "Save Chorus Bank", "Open Effect Program",
                                          "Open Effect Bank", "Open Effect Program", "Open Effect Program",
                                          "Save Chorus Effect", "Open Effect Bank" }));
}

// Python's struct module, which nobody here wrote, reads the saved bank's big-endian fields.
TEST(AFxProgramFilesPeer, PythonReadsTheSavedBanksFields) {
    testsupport::TemporaryFolder folder;
    FakePlugin source(2, 3);
    Loaded from(source);
    FSharedHolder<FMemoryStream> bank(new FMemoryStream);
    ASSERT_EQ(AFxManager::writeBank(*bank, *from), 1);
    const std::string bytes = bytesOf(*bank);
    testsupport::writeFile(folder.file("bank.fxb"), bytes);
    const std::string script = "import struct,sys; d=open(sys.argv[1],'rb').read(); "
                               "h=struct.unpack('>4si4siiii',d[:28]); "
                               "p=struct.unpack('>4si4siiii28s3f',d[156:156+68]); "
                               "print(h[0].decode(),h[1],h[2].decode(),h[4],h[5],h[6],p[2].decode(),"
                               "p[7].rstrip(bytes(1)).decode(),round(p[9],4),len(d))";
    const std::string out = testsupport::runCommand("python3 -c \"" + script + "\" '" + folder.file("bank.fxb") + "'");
    EXPECT_EQ(out, "CcnK 0 FxBk 1094861636 3 2 FxCk Program 0 0.001 292\n");
}

// The start-up hook makes both types the program's own, found by their extensions.
TEST(AFxProgramFiles, BothFileTypesAreTheProgramsOwn) {
    ASSERT_TRUE(AFxManager::registerFileTypes());
    const struct {
        const FFileType& type;
        const char* extension;
        const char* description;
    } cases[] { { AFxManager::programFileType(), "fxp", "ZSP Effect Program" },
                { AFxManager::bankFileType(), "fxb", "ZSP Effect Bank" } };
    for (const auto& row : cases) {
        EXPECT_STREQ(row.type.getExtensionText().getChars(), row.extension);
        const FFileType* found = FFileType::findByName(row.extension);
        ASSERT_NE(found, nullptr) << row.extension;
        EXPECT_TRUE(found->matches(&row.type)) << row.extension;
        EXPECT_STREQ(found->getDescriptionText().getChars(), row.description);
    }
}
