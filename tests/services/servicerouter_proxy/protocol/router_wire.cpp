/*
 * Translates between the text notation and the binary fields, playing the router's part. Encoder
 * parses the notation recursively and wraps each value with field(); decodeFields, decodeValue and
 * decodeList go the other way for what a plugin sends. Both directions look names up in
 * kRouterFieldNames: a position there is the plugin's id, and the router's id is that plus
 * kRouterFieldShift. routerNegotiation announces this numbering, so it has to agree with what
 * encodeFields writes.
 */
#include "services/servicerouter_proxy/protocol/router_wire.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "core/assertions.h"
#include "servicerouter_proxy/protocol/router_schema.h"
#include "support/wire_bytes.h"

namespace {

// The low four bits give the size in bytes of a value of fixed size; where they are 0, a length
// word follows the tag.
enum Format { kText = 0x10, kU8 = 0x21, kU32 = 0x24, kU64 = 0x28, kRecord = 0x40, kArray = 0x50 };

size_t padded(size_t size) { return (size + 3) / 4 * 4; }

// With "count" at position 0x0b, "#count" gives 0x0b and "count" gives 0x0e. A name that is not in
// the table fails the assertion.
int idOf(std::string_view name) {
  const bool asPlugin = name.starts_with('#');
  const auto* found = std::ranges::find(kRouterFieldNames, name.substr(asPlugin));
  GEN_ASSERT(found != std::end(kRouterFieldNames));
  return static_cast<int>(found - kRouterFieldNames) + (asPlugin ? 0 : kRouterFieldShift);
}

std::string field(std::string_view name, Format format, std::string value) {
  // The length is taken before padding, so it counts only real bytes: 'a' has length 2 with its
  // terminator but fills 4 bytes.
  if (format % 16 == 0) value = words({std::ssize(value)}) + value;
  value.resize(padded(value.size()));
  return words({idOf(name) << 8 | format}) + value;
}

class Encoder {
 public:
  explicit Encoder(std::string_view text) : _rest(text) {}

  std::string fields() {
    std::string bytes;
    // Ends a nested record at its brace and a whole message at the end of the text. take() runs
    // first because it also drops blanks, so trailing ones do not count as a field.
    while (!take("}") && !_rest.empty()) {
      const std::string name = upTo("=");
      take("=");
      bytes += value(name);
    }
    return bytes;
  }

 private:
  bool take(std::string_view token) {
    while (_rest.starts_with(' ')) _rest.remove_prefix(1);
    const bool found = _rest.starts_with(token);
    if (found) _rest.remove_prefix(token.size());
    return found;
  }

  std::string upTo(const char* ends) {
    const std::string text(_rest.substr(0, _rest.find_first_of(ends)));
    _rest.remove_prefix(text.size());
    return text;
  }

  std::string value(std::string_view name) {
    if (take("true")) return field(name, kU8, {1});
    // The braces make a string of one zero character, not an empty one.
    if (take("false")) return field(name, kU8, {0});
    // Length 0 means null, whereas '' has length 1 for its terminator.
    if (take("null")) return field(name, kText, "");
    if (take("{")) return field(name, kRecord, fields());
    if (take("[")) return field(name, kRecord, list());
    if (take("<")) return field(name, kRecord, numbers());
    if (take("'")) {
      const std::string text = upTo("'");
      take("'");
      return field(name, kText, text + '\0');
    }
    const int64_t number = std::stoll(upTo(" }L"));
    // The high word goes first: 4294967298 becomes 1, 2.
    return take("L") ? field(name, kU64, words({number >> 32, number})) : field(name, kU32, words({number}));
  }

  std::string list() {
    std::string elements;
    int count = 0;
    for (; !take("]"); ++count) elements += value("#data");
    // The count is written under the router's id and again under the plugin's, and the elements
    // follow under the plugin's id for "data".
    return field("count", kU32, words({count})) + field("#count", kU32, words({count})) + elements;
  }

  std::string numbers() {
    std::string elements;
    int count = 0;
    for (; !take(">"); ++count) elements += words({std::stoi(upTo(" >"))});
    // <30 31> becomes a count of 2 and an array of 12 bytes that holds 2, 30 and 31.
    return field("count", kU32, words({count})) + field("data", kArray, words({count}) + elements);
  }

  // Only a view, so the text must outlive the encoder.
  std::string_view _rest;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

int32_t takeWord(std::string_view& bytes) {
  GEN_ASSERT(bytes.size() >= 4);
  int32_t word = 0;
  std::memcpy(&word, bytes.data(), sizeof word);
  bytes.remove_prefix(sizeof word);
  return word;
}

Fields decodeFields(std::string_view bytes);

// A plugin sends no records but lists of texts.
std::string decodeList(std::string_view bytes) {
  const Fields fields = decodeFields(bytes);
  std::string list;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto& [name, value] = fields[i];
    // The first two fields must both hold the number of elements that follow them.
    GEN_ASSERT(i < 2 ? name == "count" && value == std::to_string(fields.size() - 2) : name == "data");
    if (i >= 2) list += (i > 2 ? " " : "") + value;
  }
  return "[" + list + "]";
}

std::string decodeValue(int format, std::string_view bytes) {
  if (format == kText) return bytes.empty() ? "null" : "'" + std::string(bytes.data()) + "'";
  if (format == kRecord) return decodeList(bytes);
  if (format == kU8) return bytes[0] ? "true" : "false";
  const int64_t first = takeWord(bytes);
  if (format == kU32) return std::to_string(first);
  GEN_ASSERT(format == kU64);
  // The low word has to be unsigned, or a set top bit would spread over the high word.
  return std::to_string(first << 32 | static_cast<uint32_t>(takeWord(bytes))) + "L";
}

Fields decodeFields(std::string_view bytes) {
  Fields fields;
  for (int32_t tag = 0; !bytes.empty() && (tag = takeWord(bytes)) != 0;) {
    const size_t length = tag % 16 != 0 ? tag % 16 : takeWord(bytes);
    fields.emplace_back(kRouterFieldNames[tag >> 8], decodeValue(tag & 0xff, bytes.substr(0, length)));
    // The last value may lack its padding, so no more is dropped than is left.
    bytes.remove_prefix(std::min(padded(length), bytes.size()));
  }
  return fields;
}

}  // namespace

Packet routerNegotiation(const std::string& without) {
  // Three names of the router's own come first, which shifts the shared ones by kRouterFieldShift.
  std::string body = "name:router vstamp:\"1\" flags:0x0 tags:(72 )[ A B C ";
  for (const std::string name : kRouterFieldNames) body += name + " ";
  body += " ] msgs:(24 )[ ";
  for (const STPMessageDescriptor& entry : kRouterRequests) {
    if (entry.name == without) continue;
    body += "{ id:" + std::to_string(entry.id + kRouterMessageShift) + " name:" + entry.name +
            " flags:" + std::to_string(entry.flags & 0x3) + "  } ";
  }
  return {.type = 12, .id = 1, .flags = 0x2, .body = body + " ] "};
}

std::string encodeFields(const std::string& fields) { return Encoder(fields).fields(); }

Packet encodeEvent(const std::string& message) {
  const std::string name = message.substr(0, message.find(' '));
  const auto* entry = std::ranges::find(kRouterEvents, name, &STPMessageDescriptor::name);
  GEN_ASSERT(entry != kRouterEvents.end());
  return {.type = 15, .id = entry->id, .flags = 0x2, .body = encodeFields(message.substr(name.size()))};
}

// name and text are built from the moved packet, which works because packet is declared before
// them. An id outside the request table makes at() throw.
RouterMessage::RouterMessage(Packet sent)
    : packet(std::move(sent)), name(kRouterRequests.at(packet.id - kRouterMessageShift).name), text(name) {
  for (const auto& [field, value] : decodeFields(packet.body)) {
    text += " " + field + "=" + value;
    fields[field] = value;
  }
}
