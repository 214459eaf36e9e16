#include "libcxxutil/attributes/pp_limits.h"

bool ReadBudget::spend(size_t cost) {
  if (cost > _balance) _exhausted = true;
  if (_exhausted) return false;
  _balance -= cost;
  return true;
}

void ReadBudget::accountForFile(std::string_view content) {
  const bool isNew = _contentHashes.insert(std::hash<std::string_view>()(content)).second;
  // The cap keeps every text that a read can build within the length that a UTString can have.
  if (isNew && _creditedBytes + content.size() <= kMaxAttrFileBytes) {
    _creditedBytes += content.size();
    _balance += content.size() * kCreditPerByte;
  } else {
    spend(content.size());
  }
  spend(kSystemCost);
}
