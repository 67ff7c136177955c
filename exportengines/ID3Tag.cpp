#include "exportengines/ID3Tag.h"

#include "collect/CmUtf8.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FFileStream.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>

TARVEX_DEFINE_CLASS_NO_FACTORY(ID3Tag, FShared, 0)

UTranslationRecord ID3Tag::initialTitle { "The Title" };
UTranslationRecord ID3Tag::initialAuthor { "The Author" };
UTranslationRecord ID3Tag::initialCopyright { "The Copyright" };
UTranslationRecord ID3Tag::initialAlbum { "Album" };
UTranslationRecord ID3Tag::initialComment { "Comment" };

namespace {

// The version 1 list (0 to 79) and the extension every player reads (80 on).
constexpr std::array<const char*, ID3Tag::genreCount> id3GenreNames {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychedelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "SynthPop",
};

// Genre numbers in the order the editor's popup lists their names.
const std::array<int, ID3Tag::genreCount>& id3SortedGenres() {
    static const std::array<int, ID3Tag::genreCount> sorted = [] {
        std::array<int, ID3Tag::genreCount> order {};
        for (int i = 0; i < ID3Tag::genreCount; ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [](int a, int b) { return strcasecmp(id3GenreNames[a], id3GenreNames[b]) < 0; });
        return order;
    }();
    return sorted;
}

// A text field of the tag: the characters up to the first zero byte or the field's end.
// Version 1 fields hold Latin-1, as every reader takes them; a field of well-formed UTF-8
// (what a text that Latin-1 cannot hold was written as) is read as it stands.
void readId3Field(CmText& text, const char* field, int size) {
    const void* end = std::memchr(field, 0, size);
    const int length = end != nullptr ? static_cast<int>(static_cast<const char*>(end) - field) : size;
    if (isValidUtf8(field, static_cast<std::size_t>(length))) {
        text.assign(field, length);
        return;
    }
    std::string decoded;
    for (int i = 0; i < length; ++i) appendUtf8(decoded, static_cast<unsigned char>(field[i]));
    text.assign(decoded.c_str());
}

// The text's characters as Latin-1 bytes, at most size of them; false when a character has
// no Latin-1 byte or the text is no well-formed UTF-8.
bool latin1Field(const CmText& text, int size, std::string& bytes) {
    const char* chars = text.getChars();
    const auto length = static_cast<std::size_t>(text.getLength());
    for (std::size_t at = 0; at < length && static_cast<int>(bytes.size()) < size;) {
        char32_t code = 0;
        const int count = decodeUtf8(chars + at, length - at, code);
        if (count == 0 || code > 0xFF) return false;
        bytes.push_back(static_cast<char>(code));
        at += static_cast<std::size_t>(count);
    }
    return true;
}

// Latin-1 where the text fits it; otherwise its UTF-8, cut before the first character that
// does not fit whole, so that no reader meets half a character.
void copyId3Field(char* field, const CmText& text, int size) {
    std::string bytes;
    if (latin1Field(text, size, bytes)) {
        std::memcpy(field, bytes.data(), bytes.size());
        return;
    }
    const char* chars = text.getChars();
    const auto length = static_cast<std::size_t>(text.getLength());
    std::size_t kept = 0;
    while (kept < length) {
        char32_t code = 0;
        const int count = decodeUtf8(chars + kept, length - kept, code);
        if (count == 0 || kept + static_cast<std::size_t>(count) > static_cast<std::size_t>(size)) break;
        kept += static_cast<std::size_t>(count);
    }
    std::memcpy(field, chars, kept);
}

FDefaults* id3Section() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool != nullptr ? pool->getSection(ID3Tag::defaultsSection, 0) : nullptr;
}

const FInitializer id3TagHook(&ID3Tag::registerDefaults, ID3Tag::hookName);

}  // namespace

ID3Tag::ID3Tag(const ID3Tag& other)
    : FShared(other),
      title(other.title),
      author(other.author),
      album(other.album),
      comment(other.comment),
      year(other.year),
      genre(other.genre),
      track(other.track),
      insert(other.insert) {
}

ID3Tag& ID3Tag::operator=(const ID3Tag& other) {
    if (this == &other) return *this;
    title = other.title;
    author = other.author;
    album = other.album;
    comment = other.comment;
    year = other.year;
    genre = other.genre;
    track = other.track;
    insert = other.insert;
    return *this;
}

bool ID3Tag::operator==(const ID3Tag& other) const {
    return title.compareChars(other.title.getChars()) == 0 && author.compareChars(other.author.getChars()) == 0 &&
           album.compareChars(other.album.getChars()) == 0 && comment.compareChars(other.comment.getChars()) == 0 &&
           year == other.year && genre == other.genre && track == other.track;
}

bool ID3Tag::streamEndsWithTag(FStream* stream) {
    if (stream == nullptr || stream->getSize() < tagSize) return false;
    char mark[3] {};
    if (stream->seek(-tagSize, FStream::fromEnd) < 0 || stream->read(mark, 3) != 3) return false;
    return std::memcmp(mark, "TAG", 3) == 0;
}

bool ID3Tag::readFromStream(FStream* stream) {
    if (stream == nullptr || stream->getSize() < tagSize) return false;
    char bytes[tagSize] {};
    if (stream->seek(-tagSize, FStream::fromEnd) < 0 || stream->read(bytes, tagSize) != tagSize) return false;
    if (std::memcmp(bytes, "TAG", 3) != 0) return false;
    readId3Field(title, bytes + 3, textFieldSize);
    readId3Field(author, bytes + 33, textFieldSize);
    readId3Field(album, bytes + 63, textFieldSize);
    // At most four digits after optional blanks, as a "%d" scan of the field reads them.
    char yearDigits[5] {};
    std::memcpy(yearDigits, bytes + 93, 4);
    int scanned = 0;
    year = std::sscanf(yearDigits, "%d", &scanned) == 1 ? scanned : 0;
    if (bytes[125] == 0 && bytes[126] != 0) {
        readId3Field(comment, bytes + 97, trackedCommentSize);
        track = static_cast<std::uint8_t>(bytes[126]);
    } else {
        readId3Field(comment, bytes + 97, textFieldSize);
        track = 0;
    }
    genre = static_cast<std::uint8_t>(bytes[127]);
    deferChanged(0);
    return true;
}

bool ID3Tag::writeToStream(FStream* stream, int version) const {
    if (version > 1 || stream == nullptr) return false;
    char bytes[tagSize] {};
    std::memcpy(bytes, "TAG", 3);
    copyId3Field(bytes + 3, title, textFieldSize);
    copyId3Field(bytes + 33, author, textFieldSize);
    copyId3Field(bytes + 63, album, textFieldSize);
    char yearText[16] {};
    std::snprintf(yearText, sizeof yearText, "%4d", static_cast<int>(year));
    std::memcpy(bytes + 93, yearText, 4);
    copyId3Field(bytes + 97, comment, track != 0 ? trackedCommentSize : textFieldSize);
    if (track != 0) {
        bytes[97 + trackedCommentSize] = 0;
        bytes[97 + trackedCommentSize + 1] = static_cast<char>(track);
    }
    bytes[127] = static_cast<char>(genre);
    stream->write(bytes, tagSize);
    return true;
}

bool ID3Tag::writeToFile(FFileStream* file) const {
    if (file == nullptr) return false;
    if (streamEndsWithTag(file))
        file->seek(-tagSize, FStream::fromEnd);
    else
        file->seek(0, FStream::fromEnd);
    return writeToStream(file, 1);
}

bool ID3Tag::removeFromFile(FFileStream* file) const {
    if (!streamEndsWithTag(file)) return false;
    return file->setLength(file->getSize() - tagSize);
}

void ID3Tag::loadDefaults() {
    FDefaults* section = id3Section();
    if (section != nullptr) {
        title = section->getString(titleKey);
        author = section->getString(authorKey);
        album = section->getString(albumKey);
        comment = section->getString(commentKey);
        year = section->getInt(yearKey);
        genre = static_cast<std::uint8_t>(section->getInt(genreKey));
        insert = section->getInt(insertKey) != 0;
    }
    deferChanged(0);
}

void ID3Tag::storeDefaults() const {
    FDefaults* section = id3Section();
    if (section == nullptr) return;
    section->setString(titleKey, title.getChars());
    section->setString(authorKey, author.getChars());
    section->setString(albumKey, album.getChars());
    section->setString(commentKey, comment.getChars());
    section->setInt(yearKey, year);
    section->setInt(genreKey, genre);
    section->setInt(insertKey, insert ? 1 : 0);
}

bool ID3Tag::initializeDefaults(FDefaults* section, std::int32_t initialYear) {
    if (section == nullptr || !section->isEmpty()) return false;
    section->setString(titleKey, getTranslatedString(&initialTitle));
    section->setString(authorKey, getTranslatedString(&initialAuthor));
    section->setString(copyrightKey, getTranslatedString(&initialCopyright));
    section->setString(albumKey, getTranslatedString(&initialAlbum));
    section->setString(commentKey, getTranslatedString(&initialComment));
    section->setInt(yearKey, initialYear);
    section->setInt(genreKey, 0);
    section->setInt(insertKey, 1);
    return true;
}

bool ID3Tag::registerDefaults() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    initializeDefaults(id3Section(), local.tm_year + 1900);
    return true;
}

void ID3Tag::trimTexts() {
    title.trim();
    author.trim();
    album.trim();
    comment.trim();
}

void ID3Tag::update(CmObject* sender, FChangeMessage) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    switch (value->getTag()) {
    case titleTag: value->toString(title); break;
    case authorTag: value->toString(author); break;
    case albumTag: value->toString(album); break;
    case commentTag: value->toString(comment); break;
    case yearTag: year = value->getValue(); break;
    case genreTag: genre = static_cast<std::uint8_t>(genreFromListIndex(value->getValue())); break;
    case insertTag: insert = value->getValue() != 0; break;
    default: return;
    }
    deferChanged(0);
}

const char* ID3Tag::genreName(int number) {
    return number >= 0 && number < genreCount ? id3GenreNames[number] : "";
}

int ID3Tag::genreNumber(const char* name) {
    if (name == nullptr || name[0] == '\0') return -1;
    for (int i = 0; i < genreCount; ++i)
        if (std::strcmp(id3GenreNames[i], name) == 0) return i;
    return -1;
}

int ID3Tag::genreFromListIndex(int index) {
    if (index < 0 || index >= genreCount) return 0;
    const int number = genreNumber(id3GenreNames[id3SortedGenres()[index]]);
    return number >= 0 ? number : 0;
}

int ID3Tag::listIndexFromGenre(int number) {
    const auto& sorted = id3SortedGenres();
    for (int i = 0; i < genreCount; ++i)
        if (sorted[i] == number) return i;
    return -1;
}
