// What the client's handlers file for the requests that wait for them.
#pragma once

#include "core/memory.h"
#include "libcxxutil/containers/ut_string.h"

struct ConnectionReplyRecord {
  GenPtr<char> serviceName;
  int localRN = 0;
  bool wasFound = false;
  bool is_shared_object = false;
  bool wasAccepted = false;
  int serviceRN = 0;
  int plugin_id = 0;
  int plugin_pid = 0;
  GenPtr<char> shared_object_name;
  int client_cookie = 0;
  GenPtr<char> error_msg;
  bool dropped = false;  // by the router, before the reply was taken
};

struct LaunchReply {
  int pluginId = 0;
  GenPtr<char> errors;
};

struct PluginIdReply {
  int pluginId = 0;
  bool found = false;
};

struct PluginNameKey {
  int pluginId = 0;
  UTString name;

  bool operator<(const PluginNameKey& other) const {
    return pluginId != other.pluginId ? pluginId < other.pluginId : name.less(other.name);
  }
};
