#include "libcxxutil/containers/ref_counted.h"

void RefCounted::destroy() {
  _deleting = true;
  delete this;
}
