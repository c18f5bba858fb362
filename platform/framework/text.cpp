#include "platform/framework/text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace dpx {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the run of ASCII bytes at the start of s[0, n), eight bytes at a time.
size_t AsciiRun(const char* s, size_t n) {
  size_t i = 0;
  for (uint64_t word; i + 8 <= n; i += 8) {
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Decodes one code point at s[i], advancing i; invalid sequences give U+FFFD.
char32_t NextUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) { extra = 1; c = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; c = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; c = b0 & 0x07; }
  else return kReplacement;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return kReplacement;
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (b & 0x3F);
    ++i;
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

// Walks a UTF-8 text as UTF-16 code units: runs of ASCII go to sink.ascii
// whole, every other code point to sink.unit as one unit or a surrogate pair.
template <typename Sink>
void EachUtf16Unit(std::string_view utf8, Sink& sink) {
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t run = AsciiRun(utf8.data() + i, utf8.size() - i);
    if (run > 0) {
      sink.ascii(utf8.data() + i, run);
      i += run;
      if (i == utf8.size()) break;
    }
    char32_t c = NextUtf8(utf8, i);
    if (c >= 0x10000) {
      c -= 0x10000;
      sink.unit(static_cast<char16_t>(0xD800 + (c >> 10)));
      sink.unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      sink.unit(static_cast<char16_t>(c));
    }
  }
}

struct UnitCount {
  size_t units = 0;
  void ascii(const char*, size_t n) { units += n; }
  void unit(char16_t) { ++units; }
};

struct UnitWriter {
  char16_t* out;
  void ascii(const char* s, size_t n) {
    for (size_t k = 0; k < n; ++k) out[k] = static_cast<unsigned char>(s[k]);
    out += n;
  }
  void unit(char16_t u) { *out++ = u; }
};

struct LEBytesWriter {
  char* out;
  void ascii(const char* s, size_t n) {
    // Through a local pointer: a store through `out` may change `out` itself.
    char* to = out;
    for (size_t k = 0; k < n; ++k) {
      to[2 * k] = s[k];
      to[2 * k + 1] = 0;
    }
    out = to + 2 * n;
  }
  void unit(char16_t u) {
    *out++ = static_cast<char>(u & 0xFF);
    *out++ = static_cast<char>(u >> 8);
  }
};

// UTF-16 code units read from a u16string_view or from UTF-16LE bytes.
struct Units16 {
  const char16_t* units;
  char16_t operator[](size_t i) const { return units[i]; }
};
struct UnitsLE {
  const char* bytes;
  char16_t operator[](size_t i) const {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
};

// The code point at units[i] (a surrogate pair taken whole, a lone surrogate
// as U+FFFD), advancing i past it.
template <typename Units>
char32_t NextUtf16(const Units& units, size_t size, size_t& i) {
  char32_t c = units[i++];
  if (c >= 0xD800 && c <= 0xDBFF) {
    if (i < size && units[i] >= 0xDC00 && units[i] <= 0xDFFF) return 0x10000 + ((c - 0xD800) << 10) + (units[i++] - 0xDC00);
    return kReplacement;
  }
  return c >= 0xDC00 && c <= 0xDFFF ? kReplacement : c;
}

size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

char* PutUtf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// UTF-16 to UTF-8 in two passes, the first measuring, so that the text is
// allocated once at its size; runs of ASCII are copied without decoding.
template <typename Units>
std::string Utf16UnitsToUtf8(const Units& units, size_t size) {
  size_t length = 0;
  for (size_t i = 0; i < size;) {
    if (units[i] < 0x80) {
      ++length;
      ++i;
    } else {
      length += Utf8Length(NextUtf16(units, size, i));
    }
  }
  std::string out(length, '\0');
  char* o = out.data();
  for (size_t i = 0; i < size;) {
    const char16_t u = units[i];
    if (u < 0x80) {
      *o++ = static_cast<char>(u);
      ++i;
    } else {
      o = PutUtf8(o, NextUtf16(units, size, i));
    }
  }
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  UnitCount count;
  EachUtf16Unit(utf8, count);
  std::u16string out(count.units, u'\0');
  UnitWriter writer{out.data()};
  EachUtf16Unit(utf8, writer);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) { return Utf16UnitsToUtf8(Units16{utf16.data()}, utf16.size()); }

void AppendUtf16ToUtf8(std::u16string_view utf16, std::string& out) {
  // Names and most values are ASCII: one byte a unit, up to the first that is not.
  const size_t start = out.size();
  out.resize(start + utf16.size());
  char* o = out.data() + start;
  size_t i = 0;
  for (; i < utf16.size() && utf16[i] < 0x80; ++i) *o++ = static_cast<char>(utf16[i]);
  out.resize(start + i);
  if (i < utf16.size()) out += Utf16UnitsToUtf8(Units16{utf16.data() + i}, utf16.size() - i);
}

void AppendEscapedXml(std::string_view text, std::string& out) {
  // Runs of characters that need no escaping go in at once.
  size_t copied = 0;  // text up to here is in `out`
  for (size_t i = 0; i < text.size(); ++i) {
    const char* escape = nullptr;
    switch (text[i]) {
      case '&': escape = "&amp;"; break;
      case '\'': escape = "&apos;"; break;
      case '<': escape = "&lt;"; break;
      case '>': escape = "&gt;"; break;
      case '"': escape = "&quot;"; break;
      case '\r': escape = "&#13;"; break;
      default: continue;
    }
    out.append(text, copied, i - copied);
    out += escape;
    copied = i + 1;
  }
  out.append(text, copied);
}

std::string Utf8ToUtf16LEBytes(std::string_view utf8) {
  std::string out;
  Utf8ToUtf16LEBytes(utf8, out);
  return out;
}

size_t Utf8ToUtf16LEBytes(std::string_view utf8, std::string& buffer) {
  UnitCount count;
  EachUtf16Unit(utf8, count);
  if (buffer.size() < 2 * count.units) buffer.resize(2 * count.units);
  LEBytesWriter writer{buffer.data()};
  EachUtf16Unit(utf8, writer);
  return 2 * count.units;
}

std::string Utf16LEBytesToUtf8(std::string_view bytes) {
  // An odd last byte is half a code unit: it is dropped.
  return Utf16UnitsToUtf8(UnitsLE{bytes.data()}, bytes.size() / 2);
}

namespace {

std::string LinkRefusal(const std::filesystem::path& path) {
  return "'" + path.string() + "' is a link; a link is not followed";
}

// Why what `st` describes is no file to read or to replace, naming `path`;
// "" for a regular file.
std::string KindRefusal(const std::filesystem::path& path, const struct stat& st) {
  const std::string name = "'" + path.string() + "'";
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISLNK(st.st_mode)) return LinkRefusal(path);
  if (S_ISDIR(st.st_mode)) return name + " is a folder, not a file";
  return name + " is not a regular file (a device, a FIFO or a socket)";
}

}  // namespace

int OpenHandedFile(const std::filesystem::path& path, std::string& why) {
  why.clear();
  struct stat st {};
  // Looked at before it is opened: opening a FIFO waits for a writer, and
  // opening a device may already do something.
  if (::lstat(path.c_str(), &st) != 0) {
    why = "'" + path.string() + "' cannot be read: " + std::strerror(errno);
    return -1;
  }
  why = KindRefusal(path, st);
  if (!why.empty()) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ELOOP ? LinkRefusal(path) : "'" + path.string() + "' cannot be read: " + std::strerror(errno);
    return -1;
  }
  // What was opened is what was looked at, not something put in its place since.
  if (::fstat(fd, &st) != 0 || !(why = KindRefusal(path, st)).empty()) {
    if (why.empty()) why = "'" + path.string() + "' cannot be read: " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string ReplaceRefusal(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};  // nothing there yet
  return KindRefusal(path, st);
}

bool ReadHandedFile(const std::filesystem::path& path, std::string& bytes, std::string& why) {
  bytes.clear();
  const int fd = OpenHandedFile(path, why);
  if (fd < 0) return false;
  char chunk[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) bytes.append(chunk, static_cast<size_t>(n));
  if (n < 0) why = "'" + path.string() + "' cannot be read: " + std::strerror(errno);
  ::close(fd);
  return n == 0;
}

bool ReadTextFile(const std::filesystem::path& path, std::string& out) {
  std::string bytes, why;
  if (!ReadHandedFile(path, bytes, why)) return false;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    out = Utf16LEBytesToUtf8(std::string_view(bytes).substr(2));
  } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
             static_cast<unsigned char>(bytes[1]) == 0xFF) {
    std::string swapped = bytes.substr(2);
    for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    out = Utf16LEBytesToUtf8(swapped);
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    out = bytes.substr(3);
  } else if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[0] != 0 && bytes[1] == 0) {
    // UTF-16LE without a byte-order mark (the copy log is written that way):
    // a UTF-8 text never holds a NUL byte, a text starting with an ASCII
    // character in UTF-16LE always does.
    out = Utf16LEBytesToUtf8(bytes);
  } else if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[0] == 0 && bytes[1] != 0) {
    std::string swapped = bytes;
    for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    out = Utf16LEBytesToUtf8(swapped);
  } else {
    out = bytes;
  }
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  if (!ReplaceRefusal(path).empty()) {
    errno = EEXIST;
    return false;
  }
  // A new file of a name no one can guess, never one that stands there already.
  std::string tmp = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);  // mkstemp makes the file private; the finished file gets the usual mode
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = done == bytes.size() && ::fsync(fd) == 0;
  const int cause = errno;
  const bool closed = ::close(fd) == 0;
  // Looked at again just before: what took the name meanwhile is not replaced either.
  const bool replaceable = ReplaceRefusal(path).empty();
  if (!written || !closed || !replaceable || ::rename(tmp.c_str(), path.c_str()) != 0) {
    const int failure = !written ? cause : !replaceable ? EEXIST : errno;
    std::remove(tmp.c_str());
    errno = failure;
    return false;
  }
  return true;
}

bool WriteUtf16File(const std::filesystem::path& path, std::string_view utf8, bool withBom) {
  std::string bytes = withBom ? std::string("\xFF\xFE") : std::string();
  bytes += Utf8ToUtf16LEBytes(utf8);
  return WriteFileAtomically(path, bytes);
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace dpx
