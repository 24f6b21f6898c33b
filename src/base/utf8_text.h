#pragma once
// Text conversion between UTF-8, Latin-1 and UTF-16LE. Decoding is
// forgiving: a byte that does not start a valid sequence stands for itself
// as a Latin-1 character, so that no input ever stops a reader.
#include <cstdint>
#include <string>

namespace zeltar {

// Decodes the code point at pos and moves pos past it. False (pos moved by
// one byte, cp set to that byte) when the bytes there are not valid UTF-8.
bool DecodeUtf8(const std::string& text, size_t& pos, uint32_t& cp);

void AppendUtf8(std::string& out, uint32_t cp);

// Valid UTF-8 for any bytes: invalid bytes are read as Latin-1 characters.
std::string RepairUtf8(const std::string& bytes);

std::string Latin1ToUtf8(const std::string& bytes);

// The 8-bit (Latin-1) form of UTF-8 text: characters up to U+00FF become
// their one byte; any character above U+00FF, and any byte that is not valid
// UTF-8, becomes '?', so that the text keeps one byte per character.
std::string Utf8ToLatin1(const std::string& utf8);

// UTF-16LE bytes (without their byte-order mark) as UTF-8; an unpaired
// surrogate becomes U+FFFD and an odd last byte is dropped.
std::string Utf16LeToUtf8(const std::string& bytes);

}  // namespace zeltar
