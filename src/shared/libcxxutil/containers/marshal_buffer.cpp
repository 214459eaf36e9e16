#include "libcxxutil/containers/marshal_buffer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/exit.h"
#include "text/copy.h"
#include "text/inspect.h"

namespace {

constexpr size_t kFirstSpareBytes = 14;
constexpr int32_t kHalfBits = 32;

// The gap between `offset` and the place of a value of `size` bytes.
int32_t alignmentGap(int32_t offset, int32_t size) {
  const uint32_t alignment = size == 4 || size == 8 ? 4 : size == 2 ? 2 : 1;
  return static_cast<int32_t>(-static_cast<uint32_t>(offset) & (alignment - 1));
}

bool isNarrow(int32_t size) { return size == 1 || size == 2 || size == 4; }

size_t arrayBytes(int32_t count, int32_t size) {
  return count > 0 && size > 0 ? static_cast<size_t>(count) * static_cast<size_t>(size) : 0;
}

// Copies elements between memory and the buffer, in either direction.
void copyElements(char* to, const char* from, int32_t count, int32_t size, bool tagged) {
  const size_t bytes = arrayBytes(count, size);
  if (bytes == 0) return;
  if (!isNarrow(size) && size != 8) {
    std::memset(to, 0, bytes);
    return;
  }
  std::memcpy(to, from, bytes);
  if (size != 8 || tagged) return;
  for (char* value = to; value != to + bytes; value += 8) std::swap_ranges(value, value + 4, value + 4);
}

}  // namespace

MarshalBuffer::MarshalBuffer(int32_t capacity) : _capacity(std::max(capacity, 0)) {
  _storage.reset(gen_alloc_array<char>(_capacity));
}

MarshalBuffer::MarshalBuffer(const void* data, int32_t size, int32_t spare) : MarshalBuffer(size + spare) {
  if (size <= 0) return;
  std::memcpy(_storage.get(), data, size);
  _end = size;
}

MarshalBuffer::MarshalBuffer(GenPtr<char> block, int32_t size, int32_t spare)
    : _storage(std::move(block)), _end(size), _capacity(size + spare) {
  std::memset(data() + size, 0, spare);
}

char* MarshalBuffer::grow(size_t needed) {
  const size_t old = _capacity;
  if (needed > static_cast<size_t>(INT32_MAX - _end)) gen_out_of_memory(needed);
  const size_t capacity = std::min<size_t>((old > 0 ? 2 * old : kFirstSpareBytes) + needed, INT32_MAX);
  _storage.reset(static_cast<char*>(gen_realloc_array(_storage.release(), capacity, 1)));
  std::memset(data() + old, 0, capacity - old);
  _capacity = static_cast<int32_t>(capacity);
  return data() + _end;
}

int32_t MarshalBuffer::setWriteOffset(int32_t offset) {
  if (offset > _capacity) grow(offset - _capacity);
  return std::exchange(_end, std::max(offset, 0));
}

int32_t MarshalBuffer::skip(int32_t bytes) {
  return std::exchange(_read, static_cast<int32_t>(std::clamp<int64_t>(int64_t{_read} + bytes, 0, _end)));
}

void MarshalBuffer::limit(int32_t bytes) { _end = _read + std::clamp(bytes, 0, _capacity - _read); }

void MarshalBuffer::seekFromEnd(int32_t bytes) { _read = _end - std::clamp(bytes, 0, _end); }

void MarshalBuffer::consume() {
  const int32_t kept = remaining();
  if (kept < _end) {
    std::memmove(data(), data() + _end - kept, kept);
    std::memset(data() + kept, 0, _end - kept);
  }
  _read = 0;
  _end = kept;
}

void MarshalBuffer::putInteger(uint32_t value, int32_t size) {
  char* out = room(2 * size - 1) + alignmentGap(_end, size);
  std::memcpy(out, &value, size);
  commit(out + size);
}

void MarshalBuffer::putU8(uint8_t value) { putInteger(value, sizeof value); }
void MarshalBuffer::putU16(uint16_t value) { putInteger(value, sizeof value); }
void MarshalBuffer::putU32(uint32_t value) { putInteger(value, sizeof value); }

void MarshalBuffer::putU64(uint64_t value) {
  const uint64_t words = _tagged ? value : std::rotl(value, kHalfBits);
  putU32(static_cast<uint32_t>(words));
  putU32(static_cast<uint32_t>(words >> kHalfBits));
}

void MarshalBuffer::putRaw(const char* text) {
  const std::string_view characters = viewOf(text);
  commit(std::ranges::copy(characters, room(characters.size())).out);
}

void MarshalBuffer::putString(const char* text) {
  const size_t bytes = text ? std::strlen(text) + 1 : 0;
  putU32(static_cast<uint32_t>(bytes));
  commit(std::copy_n(text, bytes, room(bytes)));
}

void MarshalBuffer::putArray(const void* elements, int32_t count, int32_t size) {
  if (_tagged) putU8(static_cast<uint8_t>(size));
  const size_t bytes = arrayBytes(count, size);
  char* out = room(bytes + std::max(size, 1) - 1) + alignmentGap(_end, size);
  copyElements(out, static_cast<const char*>(elements), count, size, _tagged);
  commit(out + bytes);
}

void MarshalBuffer::putCountedArray(const void* elements, int32_t count, int32_t size) {
  putU32(count);
  putArray(elements, count, size);
}

int32_t MarshalBuffer::putU32At(int32_t* offset, uint32_t value) {
  const int32_t start = *offset + alignmentGap(*offset, sizeof value);
  *offset = start + static_cast<int32_t>(sizeof value);
  if (*offset > _capacity) grow(*offset - _capacity);
  std::memcpy(data() + start, &value, sizeof value);
  return *offset;
}

int32_t MarshalBuffer::putU64At(int32_t* offset, uint64_t value) {
  const uint64_t words = _tagged ? value : std::rotl(value, kHalfBits);
  putU32At(offset, static_cast<uint32_t>(words));
  return putU32At(offset, static_cast<uint32_t>(words >> kHalfBits));
}

int32_t MarshalBuffer::putArrayAt(int32_t* offset, const void* elements, int32_t count, int32_t size) {
  const int32_t end = setWriteOffset(*offset);
  putArray(elements, count, size);
  return *offset = setWriteOffset(end);
}

uint32_t MarshalBuffer::takeInteger(int32_t* offset, int32_t size) const {
  const int32_t gap = alignmentGap(*offset, size);
  const int32_t present = std::clamp(remainingAt(*offset) - gap, 0, size);
  uint32_t value = 0;
  if (isNarrow(present)) std::memcpy(&value, data() + *offset + gap, present);
  *offset = present == size ? *offset + gap + size : _end;
  return value;
}

uint8_t MarshalBuffer::getU8At(int32_t* offset) const { return takeInteger(offset, sizeof(uint8_t)); }
uint16_t MarshalBuffer::getU16At(int32_t* offset) const { return takeInteger(offset, sizeof(uint16_t)); }
uint32_t MarshalBuffer::getU32At(int32_t* offset) const { return takeInteger(offset, sizeof(uint32_t)); }

uint64_t MarshalBuffer::getU64At(int32_t* offset) const {
  const uint64_t first = getU32At(offset);
  const uint64_t words = uint64_t{getU32At(offset)} << kHalfBits | first;
  return _tagged ? words : std::rotl(words, kHalfBits);
}

// The stored bytes, with their NUL if the writer sent one; empty for a null or incomplete string.
std::string_view MarshalBuffer::takeString(int32_t* offset) const {
  const uint32_t bytes = getU32At(offset);
  if (bytes > static_cast<uint32_t>(remainingAt(*offset))) {
    *offset = _end;
    return {};
  }
  return {data() + std::exchange(*offset, *offset + static_cast<int32_t>(bytes)), bytes};
}

char* MarshalBuffer::getStringCopyAt(int32_t* offset) const {
  const std::string_view stored = takeString(offset);
  return stored.empty() ? nullptr : newText(stored);
}

const char* MarshalBuffer::getStringRefAt(int32_t* offset) const {
  const std::string_view stored = takeString(offset);
  return stored.rfind('\0') == std::string_view::npos ? nullptr : stored.data();
}

// Passes an array of `count` elements, and returns those of them that are there.
MarshalBuffer::Elements MarshalBuffer::takeElements(int32_t* offset, int32_t count, int32_t size) const {
  const int32_t storedSize = _tagged ? getU8At(offset) : size;
  const int32_t gap = alignmentGap(*offset, storedSize);
  const int32_t bytes = remainingAt(*offset) - gap;
  if (storedSize <= 0 || bytes <= 0) {
    if (storedSize > 0) *offset = _end;
    return {nullptr, 0, storedSize};
  }
  const Elements stored{data() + *offset + gap, std::clamp(count, 0, bytes / storedSize), storedSize};
  *offset = stored.count < count ? _end : *offset + gap + stored.count * storedSize;
  return stored;
}

// `out` is zeroed, and stays so where there is no conversion between the two sizes.
void MarshalBuffer::convertElements(const Elements& stored, void* out, int32_t size) const {
  char* to = static_cast<char*>(out);
  const int32_t common = std::min(stored.size, size);
  if (stored.size == size) {
    copyElements(to, stored.data, stored.count, size, _tagged);
  } else if (isNarrow(common)) {
    for (ptrdiff_t i = 0; i < stored.count; ++i) {
      std::memcpy(to + i * size, stored.data + i * stored.size, common);
    }
  }
}

void MarshalBuffer::getArrayAt(int32_t* offset, void* out, int32_t count, int32_t size) const {
  std::fill_n(static_cast<char*>(out), arrayBytes(count, size), 0);
  convertElements(takeElements(offset, count, size), out, size);
}

void* MarshalBuffer::getCountedArrayAt(int32_t* offset, int32_t* count, int32_t size) const {
  const auto claimed = static_cast<int32_t>(getU32At(offset));
  const Elements stored = takeElements(offset, claimed, size);
  *count = stored.count;
  if (stored.count == 0) return nullptr;
  void* elements = gen_alloc_hooks.alloc(stored.count, size);
  convertElements(stored, elements, size);
  return elements;
}

int32_t MarshalBuffer::putText(const void* text, int32_t length) {
  if (length <= 0) return _end;
  // A CR that the reader has taken already cannot be replaced.
  bool afterCR = _pendingCR && remaining() > 0;
  char* out = room(length);
  for (const char c : std::string_view(static_cast<const char*>(text), length)) {
    if (c == '\n' && afterCR) --out;
    *out++ = c;
    afterCR = c == '\r';
  }
  _pendingCR = afterCR;
  commit(out);
  return _end;
}

int32_t MarshalBuffer::expandNewlines(int32_t fromOffset) {
  const int32_t start = std::clamp(fromOffset, 0, _end);
  const size_t lineFeeds = std::count(data() + start, data() + _end, '\n');
  const char* from = room(lineFeeds);
  char* to = data() + _end + lineFeeds;
  commit(to);
  while (to != from) {
    *--to = *--from;
    if (*to == '\n') *--to = '\r';
  }
  return _end;
}

char* MarshalBuffer::getLine(bool allowUnterminated) {
  const std::string_view rest(data() + _read, remaining());
  const auto end = std::ranges::find_if(rest, endsLine);
  const bool terminated = end != rest.end();
  if (rest.empty() || (!terminated && !allowUnterminated)) return nullptr;
  const std::string_view line(rest.begin(), end);
  _read += static_cast<int32_t>(line.size()) + (terminated ? 1 : 0);
  return newText(line);
}
