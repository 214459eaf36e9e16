#include "startup/product_version.h"

#include <windows.h>

#include <cstring>

#include "shared/startup/install_fixture.h"
#include "startup/version_stamp.h"

namespace {

struct VersionCase {
  std::string stamp;
  int major, minor, patch;
  std::string withPrefix;
};

void PrintTo(const VersionCase& version, std::ostream* out) { *out << version.stamp; }

// Does to the loaded image what a stamping tool does to the file.
void overwriteVersion(std::string text) {
  char* stamp = const_cast<char*>(versionStampProduct(kStampVersion));
  text.resize(std::strlen(stamp), ' ');
  DWORD protection = 0;
  ASSERT_TRUE(VirtualProtect(stamp, text.size(), PAGE_READWRITE, &protection));
  text.copy(stamp, text.size());
}

using ProductVersion = testing::TestWithParam<VersionCase>;
using Sequence = InstallFixture;

}  // namespace

TEST_P(ProductVersion, IsReadFromTheStamp) {
  const VersionCase& expected = GetParam();
  overwriteVersion(expected.stamp);
  int minor = -1, patch = -1;
  EXPECT_EQ(gen_get_version(&minor, &patch), expected.major);
  EXPECT_EQ(minor, expected.minor);
  EXPECT_EQ(patch, expected.patch);
  EXPECT_EQ(gen_version_string(true), expected.withPrefix);
  EXPECT_THAT(gen_version_string(false),
              testing::StartsWith(expected.stamp.empty() ? "Version 7.0" : expected.stamp));
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, ProductVersion,
    testing::Values(VersionCase{"6.1.4 product", 6, 1, 4, "V6.1.4"},
                    VersionCase{"VERSION 2.3.1 rc\t", 2, 3, 1, "V2.3.1 rc"},
                    VersionCase{"Version " + std::string(200, 'x'), 7, 0, 0, "V" + std::string(120, 'x')},
                    VersionCase{"r0x10.010.4294967295", 16, 8, 0, "V16.8"},
                    VersionCase{"0.5-9", 7, 5, 0, "V7.5"}, VersionCase{"", 7, 0, 0, "V7.0"}));

TEST_F(Sequence, ComesFromTheCompilersFileFirst) {
  dir.write("bin/defaults/.sequence", "200\n");
  dir.write("bin/defaults/.comp_sequence", "0300\n");
  EXPECT_EQ(gen_comp_sequence(), 300);
}

TEST_F(Sequence, ComesFromThePlainFileNext) {
  dir.write("bin/defaults/.sequence", "200\n");
  EXPECT_EQ(gen_comp_sequence(), 200);
}

TEST_F(Sequence, IsBuiltInWithoutAFile) {
  EXPECT_EQ(gen_comp_sequence(), 149);
  EXPECT_EQ(gen_sequence_for_name("v54"), 219);
  EXPECT_EQ(gen_sequence_for_name(nullptr), 1000000);
}
