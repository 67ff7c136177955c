#include "PluginTestSupport.h"

#include "collect/FMemoryStream.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr std::int32_t effectRecordCode = ZSP_FOUR_CHARS('A', 'N', 'E', 'f');
// Where the bank size of a record naming "Gain" lies: header, text, slot and states.
constexpr int bankSizeOffset = 16 + 5 + 12 + 6;

struct StoredSlot {
    std::int32_t version { 1 };
    std::string text;
    std::int32_t slotKind { ANEffect::slotChannelInsert };
    std::int32_t channel { 2 };
    std::int32_t slot { 1 };
    std::int16_t program { 0 };
    std::int16_t selectedParameter { 9 };
    std::int16_t on { 1 };
    std::vector<char> bank = std::vector<char>(40, 'b');
};

void write(FMemoryStream& stream, const StoredSlot& stored) {
    stream.writeInt32(effectRecordCode);
    stream.writeInt32(stored.version);
    stream.writeInt32(7);
    stream.writeCString(stored.text.empty() ? nullptr : stored.text.c_str());
    stream.writeInt32(stored.slotKind);
    stream.writeInt32(stored.channel);
    stream.writeInt32(stored.slot);
    stream.writeInt16(stored.program);
    stream.writeInt16(stored.selectedParameter);
    stream.writeInt16(stored.on);
    stream.writeInt32(static_cast<std::int32_t>(stored.bank.size()));
    stream.writeBytes(stored.bank.data(), static_cast<int>(stored.bank.size()));
}

// The key of a library plug-in: kind digit, unique id byte by byte from the lowest, name.
std::string keyOf(std::int32_t uniqueId, const char* name) {
    char key[128];
    const auto id = static_cast<std::uint32_t>(uniqueId);
    std::snprintf(key, sizeof key, "11%02X%02X%02X%02X%24s%s", id & 0xFF, (id >> 8) & 0xFF, (id >> 16) & 0xFF, id >> 24,
                  "", name);
    return key;
}

class EffectRecord : public ::testing::Test {
protected:
    void SetUp() override {
        folder.add({ "Gain", "MonoToStereo" });
        manager = std::make_unique<ManagerSession>();
    }
    void TearDown() override { manager.reset(); }

    EngineSession session;
    PluginFolder folder;
    std::unique_ptr<ManagerSession> manager;
};

}  // namespace

TEST_F(EffectRecord, AnUnknownPluginIsPassedOverWithItsBank) {
    FMemoryStream stream;
    StoredSlot unknown;
    unknown.text = "Nowhere";
    write(stream, unknown);
    StoredSlot known;
    known.text = "gain";
    write(stream, known);
    stream.rewind();

    EXPECT_TRUE((*manager)->readEffectRecord(&stream, -1));
    EXPECT_EQ((*manager)->getInsertEffect(2, 1), nullptr);
    EXPECT_TRUE((*manager)->readEffectRecord(&stream, 3)) << "the next record starts right after the bank";
    ANEffect* placed = (*manager)->getInsertEffect(3, 1);
    ASSERT_NE(placed, nullptr) << "in the channel given, found by name ignoring case";
    EXPECT_TRUE(placed->isActive());
    EXPECT_EQ(stream.remaining(), 0);
}

TEST_F(EffectRecord, AKeyNamesThePluginByItsUniqueIdAndName) {
    const int index = manager->index("MonoToStereo");
    const std::int32_t uniqueId = (*manager)->findFound(index)->uniqueId;
    ASSERT_NE(uniqueId, 0);
    EXPECT_EQ((*manager)->findPluginByKey(keyOf(uniqueId, "MonoToStereo"), 0), index);
    EXPECT_EQ((*manager)->findPluginByKey(keyOf(uniqueId + 1, "MonoToStereo"), 0), -1) << "another plug-in's id";
    EXPECT_EQ((*manager)->findPluginByKey(keyOf(0, "MonoToStereo"), 0), index) << "no id: by name";
    EXPECT_EQ((*manager)->findPluginByKey("MonoToStereo", 0), index) << "a bare name";
    EXPECT_EQ((*manager)->findPluginByKey("", 0), -1);

    FMemoryStream stream;
    StoredSlot stored;
    stored.version = 2;
    stored.text = keyOf(uniqueId, "MonoToStereo");
    stored.slotKind = ANEffect::slotSend;
    stored.slot = 4;
    stored.on = 0;
    write(stream, stored);
    stream.rewind();
    EXPECT_TRUE((*manager)->readEffectRecord(&stream, -1));
    ASSERT_NE((*manager)->getSendEffect(4), nullptr);
    EXPECT_FALSE((*manager)->getSendEffect(4)->isActive());
}

// Sizes in a damaged record are checked against the bytes that remain: nothing is placed.
TEST_F(EffectRecord, DamagedRecordsAreRefused) {
    StoredSlot good;
    good.text = "Gain";
    const std::vector<std::pair<const char*, std::function<void(FMemoryStream&)>>> damages {
        { "another code", [](FMemoryStream& s) { s.seek(0, 0), s.writeInt32(0x41424344); } },
        { "an unknown version", [](FMemoryStream& s) { s.seek(4, 0), s.writeInt32(3); } },
        { "a text beyond the record", [](FMemoryStream& s) { s.seek(12, 0), s.writeInt32(1 << 20); } },
        { "a negative text size", [](FMemoryStream& s) { s.seek(12, 0), s.writeInt32(-5); } },
        { "a bank beyond the record", [](FMemoryStream& s) { s.seek(bankSizeOffset, 0), s.writeInt32(41); } },
        { "a negative bank size", [](FMemoryStream& s) { s.seek(bankSizeOffset, 0), s.writeInt32(-1); } },
    };
    for (const auto& [what, damage] : damages) {
        FMemoryStream stream;
        write(stream, good);
        damage(stream);
        stream.rewind();
        EXPECT_FALSE((*manager)->readEffectRecord(&stream, -1)) << what;
        EXPECT_EQ((*manager)->getInsertEffect(2, 1), nullptr) << what;
    }
}

}  // namespace zsp::test
