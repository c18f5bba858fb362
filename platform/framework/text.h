// Text helpers. Inside the program every text is UTF-8 in a std::string;
// files whose format is UTF-16 are converted here, at the boundary.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dpx {

// UTF-8 <-> UTF-16. Invalid input is replaced by U+FFFD, never dropped.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// The same text appended to `out`.
void AppendUtf16ToUtf8(std::u16string_view utf16, std::string& out);

// Appends the text to `out` as XML element or attribute text: the five
// characters XML reserves as entities, and CR as "&#13;" (a parser reads a
// literal CR as a line end and gives back LF).
void AppendEscapedXml(std::string_view text, std::string& out);

// UTF-16LE bytes (no byte-order mark) of a UTF-8 text, and back.
std::string Utf8ToUtf16LEBytes(std::string_view utf8);
// The same bytes put at the start of `buffer`, which grows where it is too
// small and never shrinks, so that a writer converting piece after piece
// allocates it once; returns their count.
size_t Utf8ToUtf16LEBytes(std::string_view utf8, std::string& buffer);
std::string Utf16LEBytesToUtf8(std::string_view bytes);

// Opens a file that a user handed to the program for reading: a regular file
// only, its name never followed as a link, and never waited on (a FIFO, a
// socket or a device is refused at once without being read). The open
// descriptor, or -1 with the reason in `why` ("'<path>' is a link, not a
// file", ...).
int OpenHandedFile(const std::filesystem::path& path, std::string& why);
// The bytes of such a file; false with the reason in `why` when it is none or
// cannot be read.
bool ReadHandedFile(const std::filesystem::path& path, std::string& bytes, std::string& why);

// Why a file may not be put in place at `path` (the program writes a new file
// beside it and renames it over the name): "" when nothing stands there yet
// or a regular file does; otherwise the reason, naming the path (a link, a
// folder, a device, a FIFO or a socket stands there).
std::string ReplaceRefusal(const std::filesystem::path& path);

// Reads a whole file as UTF-8 text. A UTF-16LE or UTF-16BE byte-order mark
// selects that encoding, a UTF-8 one is skipped. Without a mark, a text whose
// first character is ASCII is recognised as UTF-16LE or UTF-16BE by its NUL
// byte; anything else is taken as UTF-8. False when the file cannot be read
// (or is no file a user may hand over: see OpenHandedFile).
bool ReadTextFile(const std::filesystem::path& path, std::string& out);

// Writes text as UTF-16LE, with or without byte-order mark. The file is
// written to a new file beside it and renamed over it, so a failed write
// leaves the old file as it was. False on any failure, and without writing
// anything when something other than a regular file has the name
// (ReplaceRefusal; errno is then EEXIST).
bool WriteUtf16File(const std::filesystem::path& path, std::string_view utf8, bool withBom);

// Writes raw bytes the same way (temporary file, then rename).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// ASCII-only case folding and comparison: never depends on the user's locale.
std::string ToLowerAscii(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace dpx
