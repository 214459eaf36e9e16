// Prints each stamp that differs from its template, for the test that patches this program's file.
#include <cstdio>
#include <initializer_list>

#include "startup/version_stamp.h"

int main() {
  for (const auto stamp :
       {versionStampProduct, version_stamp_customer, version_stamp_directory, version_stamp_vcinfo}) {
    const char* text = stamp(kStampIfPatched);
    std::printf("%.12s|", text ? text : "-");
  }
}
