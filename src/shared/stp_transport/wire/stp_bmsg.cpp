#include "stp_transport/wire/stp_bmsg.h"

#include <algorithm>

#include "core/messages.h"
#include "system/switches/gen_switch.h"

// Marks each field that was found, so that the next search for its id finds the next one.
DEFINE_GSWITCH(FixOutOfOrderSTPTagFinding, true);

namespace {

// The low byte of a tag word is one of these kinds plus the size.
constexpr uint32_t kString = 0x10;
constexpr uint32_t kInteger = 0x20;
constexpr uint32_t kFloatingPoint = 0x30;
constexpr uint32_t kRecord = 0x40;
constexpr uint32_t kArray = 0x50;

constexpr uint32_t kKindMask = 0xF0;
constexpr uint32_t kSizeMask = 0x0F;
constexpr int kIdShift = 8;
constexpr int32_t kConsumedId = -1;

uint32_t tagWord(int32_t id, uint32_t format) { return static_cast<uint32_t>(id) << kIdShift | format; }
int32_t idOf(uint32_t tag) { return static_cast<int32_t>(tag) >> kIdShift; }

// A field as its writer announces it.
struct FieldHead {
  uint32_t tag = 0;  // 0 at the end of the window
  int32_t tagEnd = 0;
  int32_t length = 0;
};

// Leaves the cursor behind the tag and the length word.
FieldHead readHead(MarshalBuffer& buffer) {
  FieldHead head;
  const uint32_t tag = buffer.getU32();
  head.tagEnd = buffer.readOffset();
  const bool whole = head.tagEnd % kWordBytes == 0;
  if (tag == 0 || !whole) return head;
  head.tag = tag;
  head.length = static_cast<int32_t>((tag & kSizeMask) != 0 ? tag & kSizeMask : buffer.getU32());
  return head;
}

void skipValue(MarshalBuffer& buffer, const FieldHead& head) { buffer.skip(std::max(head.length, 0)); }

void markConsumed(MarshalBuffer& buffer, const FieldHead& head) {
  int32_t offset = head.tagEnd - kWordBytes;
  buffer.putU32At(&offset, head.tag | tagWord(kConsumedId, 0));
}

// Leaves only the value readable.
void selectValue(MarshalBuffer& buffer, const FieldHead& head) {
  buffer.limit(std::min(head.length, buffer.remaining()));
  if ((head.tag & kKindMask) == kString) {
    buffer.setReadOffset(head.tagEnd);  // the string readers begin with the length word
  } else if (head.length <= 0) {
    gen_warning("findTag: Length is %d\n", head.length);
  }
}

}  // namespace

void STPBinary::putTag(int32_t id, uint32_t format) { _buffer.putU32(tagWord(id, format)); }

void STPBinary::putString(int32_t id, const char* text) {
  putTag(id, kString);
  _buffer.putString(text);
}

void STPBinary::putU8(int32_t id, uint8_t value) {
  putTag(id, kInteger | sizeof value);
  _buffer.putU8(value);
}

void STPBinary::putU16(int32_t id, uint16_t value) {
  putTag(id, kInteger | sizeof value);
  _buffer.putU16(value);
}

void STPBinary::putU32(int32_t id, uint32_t value) {
  putTag(id, kInteger | sizeof value);
  _buffer.putU32(value);
}

void STPBinary::putU64(int32_t id, uint64_t value) {
  putTag(id, kInteger | sizeof value);
  _buffer.putU64(value);
}

void STPBinary::putFloat(int32_t id, float value) {
  putTag(id, kFloatingPoint | sizeof value);
  _buffer.putFloat(value);
}

void STPBinary::putDouble(int32_t id, double value) {
  putTag(id, kFloatingPoint | sizeof value);
  _buffer.putDouble(value);
}

void STPBinary::putArray(int32_t id, const void* elements, int32_t count, int32_t size) {
  int32_t offset = 0;
  beginNamedArray(&offset, id);
  _buffer.putArray(elements, count, size);
  endArray(offset);
}

void STPBinary::putCountedArray(int32_t id, const void* elements, int32_t count, int32_t size) {
  int32_t offset = 0;
  beginNamedArray(&offset, id);
  _buffer.putCountedArray(elements, count, size);
  endArray(offset);
}

void STPBinary::beginNested(int32_t* offset, int32_t id, uint32_t format) {
  putTag(id, format);
  _buffer.putU32(0);
  *offset = _buffer.size();
}

void STPBinary::beginNamedRecord(int32_t* offset, int32_t id) { beginNested(offset, id, kRecord); }
void STPBinary::beginNamedArray(int32_t* offset, int32_t id) { beginNested(offset, id, kArray); }

void STPBinary::endRecord(int32_t offset) {
  int32_t lengthOffset = offset - kWordBytes;
  _buffer.putU32At(&lengthOffset, _buffer.size() - offset);
}

// Returns whether the cursor stood there already.
bool STPBinary::rewindToWindow() {
  _buffer.setWriteOffset(_window.binEnd);
  return _buffer.setReadOffset(_window.binNext) == _window.binNext;
}

int32_t STPBinary::countFields(int32_t id) {
  int32_t count = 0;
  rewindToWindow();
  for (FieldHead head = readHead(_buffer); head.tag != 0; head = readHead(_buffer)) {
    if (idOf(head.tag) == id) ++count;
    skipValue(_buffer, head);
  }
  rewindToWindow();
  return count;
}

uint32_t STPBinary::findTag(int32_t id) {
  bool inOrder = rewindToWindow();
  while (id != kConsumedId) {
    const FieldHead head = readHead(_buffer);
    if (head.tag == 0) break;
    if (idOf(head.tag) == id) {
      if (gen_switch_value(&FixOutOfOrderSTPTagFinding)) markConsumed(_buffer, head);
      selectValue(_buffer, head);
      if (inOrder) _window.binNext = _buffer.size();
      return head.tag;
    }
    skipValue(_buffer, head);
    inOrder = false;
  }
  _buffer.limit(0);
  return 0;
}

MarshalBuffer& STPBinary::valueOf(int32_t id) {
  findTag(id);
  return _buffer;
}

bool STPBinary::openRecord(Window* saved, int32_t id) {
  const bool found = findTag(id) != 0;
  *saved = std::exchange(_window, {.binNext = _buffer.readOffset(), .binEnd = _buffer.size()});
  return found;
}

void STPBinary::closeRecord(const Window& saved) {
  _buffer.setReadOffset(_window.binEnd);
  _window = saved;
}

void STPBinary::getArray(int32_t id, void* out, int32_t count, int32_t size) {
  valueOf(id).getArray(out, count, size);
  _buffer.seekFromEnd(0);
}

void* STPBinary::getCountedArray(int32_t id, int32_t* count, int32_t size) {
  void* elements = valueOf(id).getCountedArray(count, size);
  _buffer.seekFromEnd(0);
  return elements;
}
