#include "gui/drawing/UFont.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawFontSystem.h"
#include "platform/draw/DrawLogFont.h"
#include "storage/UTranslationParser.h"
#include "storage/UTranslator.h"

#include <cstring>

TARVEX_DEFINE_CLASS(UFont, CmObject, 0)

namespace {

struct Family {
    const char* face;
    int pitchAndFamily;
    int charSet;
};

constexpr int symbolCharset { 2 };
constexpr int shiftJisCharset { 128 };
constexpr int japanesePitchAndFamily { 0x31 };
constexpr int enumeratedSize { 9 };
// The Japanese system Gothic and Mincho faces, in UTF-8.
constexpr const char* japaneseGothic { "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF" };
constexpr const char* japaneseMincho { "\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D" };

constexpr Family standardFamilies[UFont::standardFamilyCount] {
    { "System", 0x20, 0 },      { "Arial", 0x22, 0 },           { "Helv", 0x22, 0 },
    { "Courier New", 0x30, 0 }, { "Times New Roman", 0x12, 0 }, { "Wingdings", 0x50, symbolCharset },
};

constexpr Family japaneseFamilies[UFont::standardFamilyCount] {
    { japaneseGothic, japanesePitchAndFamily, shiftJisCharset },
    { japaneseGothic, japanesePitchAndFamily, shiftJisCharset },
    { japaneseGothic, japanesePitchAndFamily, shiftJisCharset },
    { japaneseMincho, japanesePitchAndFamily, shiftJisCharset },
    { japaneseGothic, japanesePitchAndFamily, shiftJisCharset },
    { "Wingdings", 0x50, symbolCharset },
};

std::int16_t familyCharsetOf(const Family& family) {
    return static_cast<std::int16_t>(family.charSet * 256 + family.pitchAndFamily);
}

// An entry of the font list: a font with the storage of its face name.
class EnumeratedFont : public UFont {
public:
    EnumeratedFont(const char* faceName, std::int16_t familyCharset) {
        DrawLogFont copy;
        copy.setFaceName(faceName);
        std::memcpy(name, copy.faceName, sizeof name);
        setFace(familyCharset, name);
        setSize(enumeratedSize);
    }
    // A copy keeps a name of its own too.
    CmObject* clone() const override { return new EnumeratedFont(name, getFamilyCharset()); }

private:
    char name[DrawLogFont::faceSize] {};
};

CmLinkedList& fontList() {
    static CmLinkedList list;
    list.setOwnership(CmContainer::Ownership::owns);
    return list;
}

std::uint16_t fontCount { 0 };

}  // namespace

UFont::UFont(int family, int size, std::int16_t style, std::int16_t textMode)
    : size(size), style(style), textMode(textMode) {
    setFamily(family);
}

UFont::UFont(std::int16_t familyCharset, const char* face, int size, std::int16_t style, std::int16_t textMode)
    : size(size), style(style), textMode(textMode), familyCharset(familyCharset), face(face) {
}

CmObject* UFont::clone() const {
    return new UFont(*this);
}

void UFont::setFamily(int index) {
    if (index < 0 || index >= standardFamilyCount) index = 0;
    const Family& family = isJapanese() ? japaneseFamilies[index] : standardFamilies[index];
    familyCharset = familyCharsetOf(family);
    face = family.face;
}

DrawLogFont UFont::toLogFont() const {
    DrawLogFont description;
    description.height = -size;
    description.weight = (style & styleBold) ? DrawLogFont::weightBold : DrawLogFont::weightNormal;
    description.italic = (style & styleItalic) ? 1 : 0;
    description.underline = (style & styleUnderline) ? 1 : 0;
    description.strikeOut = (style & styleStrikeOut) ? 1 : 0;
    description.outPrecision = DrawLogFont::outStringPrecision;
    description.clipPrecision = DrawLogFont::clipStrokePrecision;
    description.quality = DrawLogFont::antialiasedQuality;
    std::int16_t family = familyCharset;
    const char* faceName = face;
    if (isJapanese()) {
        family = familyCharsetOf(japaneseFamilies[0]);
        faceName = japaneseFamilies[0].face;
    }
    description.pitchAndFamily = static_cast<std::uint8_t>(family & 0xFF);
    description.charSet = static_cast<std::uint8_t>((family >> 8) & 0xFF);
    description.setFaceName(faceName);
    return description;
}

DrawFont* UFont::createFont() const {
    return new DrawFont(toLogFont());
}

bool UFont::isJapanese() {
    return isCurrentLanguage(UTranslationParser::japaneseCode);
}

void UFont::enumerateFonts() {
    CmLinkedList& list = fontList();
    list.removeAll();
    fontCount = 0;
    DrawFontSystem::enumerateFaces([&list](const char* faceName, int pitchAndFamily, int charSet) {
        list.add(new EnumeratedFont(faceName, static_cast<std::int16_t>(charSet * 256 + pitchAndFamily)));
        ++fontCount;
    });
}

int UFont::getEnumeratedFontCount() {
    return fontCount;
}

std::unique_ptr<CmIterator> UFont::fontIterator() {
    return fontList().createIterator();
}
