#pragma once

// UTF-8, the encoding of every text of the program: encoding one character,
// checking a run of bytes, and reading texts written in the Windows Latin-1
// code page (Windows-1252) that older files hold.

#include <cstddef>
#include <string>

constexpr char32_t largestCodePoint = 0x10FFFF;
constexpr int maxUtf8Bytes = 4;
// What some editors put before a UTF-8 text to mark its encoding.
constexpr char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// A character UTF-8 can hold: at most largestCodePoint and no surrogate.
bool isUnicodeScalar(char32_t code);
// Writes the character's 1 to 4 bytes (it must be a Unicode scalar) and
// answers their count.
int encodeUtf8(char32_t code, char* output);
void appendUtf8(std::string& text, char32_t code);
// The character at the start of the bytes: answers its byte count and sets
// code, or answers 0 when the bytes start with no well-formed character.
int decodeUtf8(const char* bytes, std::size_t length, char32_t& code);
// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or characters beyond largestCodePoint).
bool isValidUtf8(const char* bytes, std::size_t length);
// The text of Windows-1252 bytes in UTF-8; the five bytes the code page leaves
// undefined stand for the control characters of the same number.
std::string windows1252ToUtf8(const char* bytes, std::size_t length);
// The reverse: UTF-8 text in Windows-1252 bytes. A character the code page
// has no byte for, and a byte that begins no well-formed character, become '?'.
std::string utf8ToWindows1252(const char* bytes, std::size_t length);
