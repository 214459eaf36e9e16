#include "servicerouter_proxy/client/name_value_resolver.h"

#include "text/compare.h"
#include "text/copy.h"

NameValueResolver::NameValueResolver(const char* name, const char* value, bool published)
    : _published(published), _name(gen_strdup(name)), _value(gen_strdup(value)) {}

bool NameValueResolver::matches(const char* name) const { return name && gen_streq(name, _name.get()); }
