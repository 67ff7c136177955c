#pragma once

// The song information of an MP3 file: the 128-byte version 1 tag at the end of the
// file, in its 1.1 form with a track number. It is also the user's defaults for new
// exports and, through its option view, the editor of the MP3 export's tag.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>

class FDefaults;
class FFileStream;
class FStream;
class UView;
struct UTranslationRecord;

class ID3Tag : public FShared {
    TARVEX_CLASS(ID3Tag)

    static constexpr const char* defaultsSection { "ID3Tag" };
    static constexpr const char* hookName { "ID3Tag" };
    static constexpr const char* titleKey { "ID3 Title" };
    static constexpr const char* authorKey { "ID3 Author" };
    static constexpr const char* copyrightKey { "ID3 Copyright" };
    static constexpr const char* albumKey { "ID3 Album" };
    static constexpr const char* commentKey { "ID3 Comment" };
    static constexpr const char* yearKey { "ID3 Year" };
    static constexpr const char* genreKey { "ID3 Genre" };
    static constexpr const char* insertKey { "ID3 Insert" };

    static constexpr int tagSize { 128 };
    static constexpr int textFieldSize { 30 };
    // The 1.1 form keeps this much comment before its zero byte and track byte.
    static constexpr int trackedCommentSize { 28 };
    static constexpr int genreCount { 148 };
    static constexpr std::int32_t defaultYear { 2000 };
    static constexpr std::int32_t maxEditedYear { 2199 };

    // Value tags of the editor's controls.
    enum : std::int32_t {
        titleTag = 0,
        authorTag = 1,
        albumTag = 2,
        commentTag = 3,
        yearTag = 4,
        genreTag = 5,
        insertTag = 6,
    };

    static UTranslationRecord panelTitle;
    static UTranslationRecord titleLabel;
    static UTranslationRecord artistLabel;
    static UTranslationRecord albumLabel;
    static UTranslationRecord yearLabel;
    static UTranslationRecord commentLabel;
    static UTranslationRecord genreLabel;
    static UTranslationRecord insertLabel;
    static UTranslationRecord initialTitle;
    static UTranslationRecord initialAuthor;
    static UTranslationRecord initialCopyright;
    static UTranslationRecord initialAlbum;
    static UTranslationRecord initialComment;

    ID3Tag() = default;
    ID3Tag(const ID3Tag& other);
    ID3Tag& operator=(const ID3Tag& other);
    ~ID3Tag() override = default;

    CmObject* clone() const override { return new ID3Tag(*this); }
    // Texts, year, genre and track; not the insert flag.
    bool operator==(const ID3Tag& other) const;

    // The tag in the stream's last 128 bytes; false (the tag unchanged) without one.
    bool readFromStream(FStream* stream);
    // The 128 bytes at the stream's position; false for a version above 1 or no stream.
    bool writeToStream(FStream* stream, int version) const;
    // Over the tag the file ends with, else appended.
    bool writeToFile(FFileStream* file) const;
    // Cuts the tag the file ends with; false when it has none or cannot be cut.
    bool removeFromFile(FFileStream* file) const;
    // Whether the stream's last 128 bytes start with "TAG".
    static bool streamEndsWithTag(FStream* stream);

    void loadDefaults();
    void storeDefaults() const;
    // Writes the initial entries into an empty defaults section; true when it did.
    static bool initializeDefaults(FDefaults* section, std::int32_t year);
    // The start-up hook: the global section, with the current year.
    static bool registerDefaults();

    void trimTexts();

    // The tag editor; one reference for the caller.
    UView* createOptionView();

    // Takes an edited value of the editor into the tag.
    void update(CmObject* sender, FChangeMessage message) override;

    // "" for a number outside the list.
    static const char* genreName(int genre);
    // -1 for an empty name or one not in the list.
    static int genreNumber(const char* name);
    // The genre at that position of the alphabetically sorted list; 0 outside it.
    static int genreFromListIndex(int index);
    // The position of the genre in the sorted list; -1 for an invalid number.
    static int listIndexFromGenre(int genre);

    const CmText& getTitle() const { return title; }
    const CmText& getAuthor() const { return author; }
    const CmText& getAlbum() const { return album; }
    const CmText& getComment() const { return comment; }
    std::int32_t getYear() const { return year; }
    int getGenre() const { return genre; }
    int getTrack() const { return track; }
    bool isInserted() const { return insert; }
    void setTitle(const char* text) { title = text; }
    void setAuthor(const char* text) { author = text; }
    void setAlbum(const char* text) { album = text; }
    void setComment(const char* text) { comment = text; }
    void setYear(std::int32_t value) { year = value; }
    void setGenre(int value) { genre = static_cast<std::uint8_t>(value); }
    void setTrack(int value) { track = static_cast<std::uint8_t>(value); }
    void setInserted(bool on) { insert = on; }

private:
    CmText title;
    CmText author;
    CmText album;
    CmText comment;
    std::int32_t year { defaultYear };
    std::uint8_t genre { 0 };
    std::uint8_t track { 0 };
    bool insert { true };
};
