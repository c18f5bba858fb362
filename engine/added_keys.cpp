/*
 * Keeps a set of string keys with most of them on disk. The newest keys sit in m_held until it
 * reaches m_heldKeys; spill() then sorts them and appends them to one temporary file as a run of
 * 4-byte lengths and key bytes. For each run, memory keeps a mark (key and offset) every
 * kMarkEvery keys and a blocked filter. count() looks in memory first, then asks each run: the
 * filter rules most absent keys out, and otherwise the marks find the one slice of the file to
 * read and scan. clear() drops the memory, the runs and the file together.
 */
#include "engine/added_keys.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/framework/host_error.h"

namespace {

// A lookup in a run reads at most this many keys from the file, because the block between two
// marks holds no more.
constexpr size_t kMarkEvery = 128;
// Each key sets seven bits of one block of 512 in its run's filter, ten
// bits a key: about one key in fifty never added is looked for in the file,
// and a key costs one cache line a run.
constexpr uint64_t kHashes = 7;
constexpr size_t kBitsPerKey = 10;
constexpr size_t kWriteBytes = size_t{256} << 10;

[[noreturn]] void Fail(const std::string& what) {
  throw dpx::HostError(dpx::E_FAIL, "DPX_AddedKeys",
                       "The keys of the rows added cannot be kept: " + what + " (" + std::strerror(errno) + ")");
}

// The filter's bits from the key's hash, nine bits a probe.
uint64_t Mixed(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

void PutLength(std::string& out, size_t length) {
  const auto wide = static_cast<uint32_t>(length);
  out.append(reinterpret_cast<const char*>(&wide), sizeof wide);
}

}  // namespace

size_t DPX_AddedKeys::count(std::string_view key) const {
  // Held keys are checked first; with no run spilled yet, no hash is computed.
  if (m_held.count(key) != 0) return 1;
  if (m_runs.empty()) return 0;
  const uint64_t hash = std::hash<std::string_view>{}(key);
  const uint64_t mixed = Mixed(hash);
  for (const Run& run : m_runs)
    if (runHolds(run, key, hash, mixed)) return 1;
  return 0;
}

void DPX_AddedKeys::insert(std::string_view key) {
  // Only a new key spills a full memory, so adding a held key again never writes a run. The key
  // goes into the emptied memory afterwards.
  if (m_held.size() >= m_heldKeys && m_held.count(key) == 0) spill();
  m_held.insert(key);
}

void DPX_AddedKeys::clear() {
  m_held.clear();
  m_runs.clear();
  m_file.reset();
  m_fileEnd = 0;
}

void DPX_AddedKeys::spill() {
  std::vector<std::string_view> keys = m_held.keys();
  std::sort(keys.begin(), keys.end());
  if (!m_file) {
    m_file.reset(std::tmpfile());
    if (!m_file) Fail("no temporary file");
  }
  const int fd = fileno(m_file.get());
  Run run;
  // Blocks of 8 words (512 bits) at kBitsPerKey bits a key, at least one block: 65536 keys give
  // 655360 bits, which is 1280 blocks or 10240 words.
  run.filter.assign(std::max<size_t>(1, keys.size() * kBitsPerKey / 512) * 8, 0);
  std::string bytes;  // written a few hundred kilobytes at a time
  const auto write = [&] {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(m_fileEnd));
      if (wrote <= 0) Fail("the temporary file cannot be written");
      done += static_cast<size_t>(wrote);
      m_fileEnd += static_cast<uint64_t>(wrote);
    }
    bytes.clear();
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    // The mark's offset counts the bytes still buffered, so it is where this key's length will
    // stand in the file.
    if (i % kMarkEvery == 0) run.marks.emplace_back(std::string(keys[i]), m_fileEnd + bytes.size());
    PutLength(bytes, keys[i].size());
    bytes.append(keys[i]);
    const uint64_t h = std::hash<std::string_view>{}(keys[i]);
    // The plain hash picks the block, and Mixed gives seven 9-bit positions inside it; runHolds
    // repeats exactly these steps, so the two must change together.
    uint64_t* bitsOf = &run.filter[(h % (run.filter.size() / 8)) * 8];
    for (uint64_t bits = Mixed(h), p = 0; p < kHashes; ++p, bits >>= 9)
      bitsOf[(bits & 511) / 64] |= uint64_t{1} << (bits & 63);
    if (bytes.size() >= kWriteBytes) write();
  }
  write();
  run.end = m_fileEnd;
  m_runs.push_back(std::move(run));
  m_held.clear();
}

bool DPX_AddedKeys::runHolds(const Run& run, std::string_view key, uint64_t hash, uint64_t mixed) const {
  const uint64_t* bitsOf = &run.filter[(hash % (run.filter.size() / 8)) * 8];
  for (uint64_t bits = mixed, p = 0; p < kHashes; ++p, bits >>= 9)
    if ((bitsOf[(bits & 511) / 64] & (uint64_t{1} << (bits & 63))) == 0) return false;
  // The block after the last mark not past the key holds it, if the run does.
  const auto next = std::upper_bound(run.marks.begin(), run.marks.end(), key,
                                     [](std::string_view k, const auto& mark) { return k < mark.first; });
  // A key below the run's first mark sorts before every key in the run.
  if (next == run.marks.begin()) return false;
  const uint64_t from = std::prev(next)->second;
  // The last mark's block reaches run.end, the end of this run and not of the file.
  const uint64_t to = next == run.marks.end() ? run.end : next->second;
  std::string block(static_cast<size_t>(to - from), '\0');
  const int fd = fileno(m_file.get());
  for (size_t done = 0; done < block.size();) {
    const ssize_t got = ::pread(fd, block.data() + done, block.size() - done, static_cast<off_t>(from + done));
    if (got <= 0) Fail("the temporary file cannot be read");
    done += static_cast<size_t>(got);
  }
  for (size_t at = 0; at + sizeof(uint32_t) <= block.size();) {
    uint32_t length = 0;
    std::memcpy(&length, block.data() + at, sizeof length);
    at += sizeof length;
    const std::string_view stored(block.data() + at, std::min<size_t>(length, block.size() - at));
    if (stored == key) return true;
    // Keys are stored sorted, so passing the key's place ends the search.
    if (key < stored) return false;
    at += length;
  }
  return false;
}
