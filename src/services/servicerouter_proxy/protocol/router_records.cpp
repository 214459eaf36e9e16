/*
 * Maps plugin records to named fields, with one visitor serving logging, encoding and decoding
 * alike, so the three cannot drift apart in field order.
 */
#include "servicerouter_proxy/protocol/router_records.h"

namespace {

// This order must match the element schema of "GetConnectedPluginInfo", which starts with
// _persistent and ends with _onSameHostAsCaller.
void visitPlugin(auto& plugin, auto&& visit) {
  visit("_persistent", plugin.persistent);
  visit("_exec", plugin.exec);
  visit("_pid", plugin.pid);
  visit("_pluginID", plugin.pluginID);
  visit("_onSameHostAsCaller", plugin.onSameHostAsCaller);
}

}  // namespace

SRStringArray borrowedTexts(std::span<const char* const> texts) {
  return {static_cast<int32_t>(texts.size()), const_cast<char**>(texts.data())};
}

void ConnectedPluginInfo::print(STPLog& log) const { visitPlugin(*this, RecordLogger(log)); }
void ConnectedPluginInfo::encode(BinaryFieldWriter& writer) const { visitPlugin(*this, writer); }
void ConnectedPluginInfo::decode(BinaryFieldReader& reader) { visitPlugin(*this, reader); }

void ConnectedPluginInfoList::decode(BinaryFieldReader& reader) {
  // Releases the previous reply's elements before the base decode fills the list again.
  free();
  ArrayRecord::decode(reader);
}
