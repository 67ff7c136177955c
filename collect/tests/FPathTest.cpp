#include "collect/FPath.h"
#include "collect/FFileType.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string bytesOf(const FMemoryStream& stream) {
    return std::string(stream.getData(), stream.getLength());
}

}  // namespace

TEST(FFileType, KeysAreKeptInLowerCase) {
    FFileType type("Wave File", "WAVE", "WAV", "Wave", "Audio/X-WAV", "AUDIO/WAV");
    EXPECT_EQ(type.getExtensionText(), "wav");
    EXPECT_EQ(type.getAlternateExtensionText(), "wave");
    EXPECT_EQ(type.getMimeTypeText(), "audio/x-wav");
    EXPECT_EQ(type.getAlternateMimeTypeText(), "audio/wav");
    EXPECT_EQ(type.getDescriptionText(), "Wave File") << "the description stays as written";
    EXPECT_EQ(type.getTypeCode(), 'W' | ('A' << 8) | ('V' << 16) | ('E' << 24)) << "first character in the low byte";
    type.setExtension("ÄIFF");
    EXPECT_EQ(type.getExtensionText(), "Äiff") << "only A to Z change";
    type.setMimeTypes("Text/Plain", nullptr);
    EXPECT_EQ(type.getMimeTypeText(), "text/plain");
    EXPECT_TRUE(type.getAlternateMimeTypeText().isEmpty());
}

TEST(FFileType, MatchingRules) {
    const FFileType wave("", nullptr, nullptr, nullptr, "audio/x-wav", "audio/wav");
    const FFileType plainWav("", nullptr, nullptr, nullptr, "audio/wav");
    const FFileType text("", "TEXT", "wav");
    const FFileType waveCode("", "WAVE", "wav");
    const FFileType otherCode("", "WAVE", "aif");
    const FFileType alternate("", nullptr, nullptr, "take");
    const FFileType alternateToo("", nullptr, "x", "take");
    const FFileType described("Text File", nullptr, nullptr);
    struct Case {
        const FFileType* a;
        const FFileType* b;
        bool match;
    };
    const Case cases[] = {
        { &wave, &plainWav, true },  // a's alternate MIME type against b's MIME type
        { &plainWav, &wave, true },  // and the other way round
        { &text, &waveCode, true },  // different codes, one extension
        { &waveCode, &otherCode, true },  // one code
        { &alternate, &alternateToo, true }, { &text, &otherCode, false },
        { &described, &described, false },  // the description never counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->matches(c.b), c.match) << c.a->getExtensionText() << " / " << c.b->getExtensionText();
        EXPECT_EQ(c.a->isEqual(c.b), c.match);
    }
    EXPECT_FALSE(described.hasType());
    EXPECT_TRUE(alternate.hasType());
}

TEST(FFileType, RegisteredTypesAreFoundByCodeExtensionOrMimeType) {
    const FFileType sessionType("Session File", "SESN", "sesn", "sesx", "application/x-sesn");
    ASSERT_TRUE(FFileType::registerType(&sessionType));
    for (const char* name : { "SESN", "sesn", "SESX", "application/x-SESN" }) {
        const FFileType* found = FFileType::findByName(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->getDescriptionText(), "Session File");
    }
    EXPECT_EQ(FFileType::findByName("sess"), nullptr);
    EXPECT_EQ(FFileType::findByName(""), nullptr);
}

// Stored form: int32 code, then the extensions and the description as counted texts.
TEST(FFileType, StoredFormLeavesOutTheMimeTypes) {
    const FFileType type("Mix", "MIXR", "mix", nullptr, "audio/x-mix");
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeContents(&type));
    }
    EXPECT_EQ(bytesOf(stream), std::string("MIXR"
                                           "\x04\0\0\0"
                                           "mix\0"
                                           "\0\0\0\0"
                                           "\x04\0\0\0"
                                           "Mix\0",
                                           24));
    stream.rewind();
    FFileType read;
    FStreamArchive archive(&stream, false);
    ASSERT_TRUE(archive.readContents(&read));
    EXPECT_EQ(read.getTypeCode(), type.getTypeCode());
    EXPECT_EQ(read.getExtensionText(), "mix");
    EXPECT_EQ(read.getDescriptionText(), "Mix");
    EXPECT_TRUE(read.getMimeTypeText().isEmpty());
}

TEST(FPath, ExtensionAndBaseName) {
    struct Case {
        const char* name;
        const char* extension;
        const char* base;
    };
    const Case cases[] = {
        { "Take 1.wave", "wave", "Take 1" }, { "notes.backup", nullptr, "notes.backup" },
        { "a.b.wav", "wav", "a.b" },         { ".wav", "wav", "" },
        { "Mix", nullptr, "Mix" },           { "Mix.", "", "Mix" },
    };
    for (const Case& c : cases) {
        const FPath path(c.name);
        CmText extension("unchanged");
        EXPECT_EQ(path.getExtension(extension), c.extension != nullptr) << c.name;
        EXPECT_EQ(extension, c.extension ? c.extension : "unchanged") << c.name;
        CmText base;
        EXPECT_TRUE(path.getBaseName(base));
        EXPECT_EQ(base, c.base) << c.name;
    }
}

TEST(FPath, ApplyTypeExtension) {
    FFileType wave("Wave", nullptr, "wav");
    struct Case {
        const char* name;
        bool strip;
        const char* result;
    };
    const Case cases[] = {
        { "take.1.aif", true, "take.1.wav" },
        { ".profile", true, ".profile.wav" },
        { "take", false, "take.wav" },
        { "take.aiff", false, "take.aiff.wav" },
        { "x", true, "x.wav" },
    };
    for (const Case& c : cases) {
        FPath path(c.name);
        path.setFileType(&wave);
        path.applyTypeExtension(c.strip);
        EXPECT_EQ(path.getNameText(), c.result) << c.name;
    }

    // A name stays within one file name of this system (255 bytes), and a cut
    // never splits a UTF-8 character.
    FPath longName(std::string(300, 'n').c_str());
    longName.setFileType(&wave);
    longName.applyTypeExtension(true);
    EXPECT_EQ(longName.getNameText(), (std::string(251, 'n') + ".wav").c_str());
    std::string umlauts;
    for (int i = 0; i < 150; ++i) umlauts += "ü";
    FPath wide(umlauts.c_str());
    wide.setFileType(&wave);
    wide.applyTypeExtension(true);
    EXPECT_EQ(wide.getNameText(), (umlauts.substr(0, 250) + ".wav").c_str()) << "251 bytes would cut a character";

    FPath untyped("take.aif");
    untyped.setFileType(nullptr);
    untyped.applyTypeExtension(true);
    EXPECT_EQ(untyped.getNameText(), "take") << "no extension, no dot";
}

TEST(FPath, FileTypeFromStoredTypeRegisteredExtensionOrExtensionAlone) {
    const FFileType registered("Groove Template", "GRVT", "grv");
    FFileType::registerType(&registered);

    FPath known("Swing.GRV");
    EXPECT_EQ(known.getFileType().getDescriptionText(), "Groove Template");

    FPath unknown("Song.xyz");
    EXPECT_EQ(unknown.getFileType().getExtensionText(), "xyz");
    EXPECT_EQ(unknown.getFileType().getAlternateExtensionText(), "xyz");
    EXPECT_TRUE(unknown.getFileType().getDescriptionText().isEmpty());

    FPath described("Swing.grv");
    const FFileType onlyDescription("Something", nullptr, nullptr);
    described.setFileType(&onlyDescription);
    EXPECT_EQ(described.getFileType().getDescriptionText(), "Groove Template") << "a description alone is no type";

    FPath stored("Swing.grv");
    const FFileType chosen("Chosen", "CHSN", "chs");
    stored.setFileType(&chosen);
    EXPECT_EQ(stored.getFileType().getDescriptionText(), "Chosen");

    FPath bare("README");
    EXPECT_FALSE(bare.getFileType().hasType());
}

TEST(FPath, EqualityCopiesAndStoredForm) {
    FPath path("Take.wav");
    const FFileType wave("Wave", "WAVE", "wav");
    path.setFileType(&wave);
    const std::unique_ptr<CmObject> copy(path.clone());
    EXPECT_TRUE(path.isEqual(copy.get()));
    EXPECT_FALSE(path.isEqual(&wave));
    const FPath otherCase("take.wav");
    EXPECT_FALSE(path.isEqual(&otherCase));

    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeContents(&path));
    }
    EXPECT_EQ(bytesOf(stream).substr(0, 13), std::string("\x09\0\0\0"
                                                         "Take.wav\0",
                                                         13));
    stream.rewind();
    FPath read;
    FStreamArchive archive(&stream, false);
    ASSERT_TRUE(archive.readContents(&read));
    EXPECT_EQ(read.getNameText(), "Take.wav");
    EXPECT_EQ(read.getFileType().getTypeCode(), wave.getTypeCode());
}

TEST(FStream, ContentTypeTravelsWithACopy) {
    FMemoryStream stream;
    EXPECT_FALSE(stream.getContentType().hasType());
    const FFileType text("Text File", "TEXT", "txt", nullptr, "text/plain");
    stream.setContentType(&text);
    const std::unique_ptr<CmObject> copy(stream.clone());
    const auto* copied = static_cast<const FStream*>(copy.get());
    EXPECT_EQ(copied->getContentType().getMimeTypeText(), "text/plain");
    stream.setContentType(nullptr);
    EXPECT_FALSE(stream.getContentType().hasType());
}
