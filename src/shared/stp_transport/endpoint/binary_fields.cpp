#include "stp_transport/endpoint/binary_fields.h"

#include <algorithm>

#include "core/assertions.h"
#include "stp_transport/endpoint/stp_specclass.h"
#include "system/files/full_path.h"

int32_t BinaryBody::ownId(std::string_view name) const {
  const std::span<const char* const> names = _endpoint.tagNames();
  const auto found = std::lower_bound(names.begin(), names.end(), name);
  GEN_ASSERT(found != names.end() && *found == name);
  return static_cast<int32_t>(found - names.begin());
}

int32_t BinaryBody::peerId(std::string_view name) const { return _endpoint.peerTag(ownId(name)); }

void BinaryFieldWriter::write(int32_t id, FileNameField name) {
  const GenPtr<char> fullName(gen_expand_path(name.text));
  putString(id, fullName.get());
}
