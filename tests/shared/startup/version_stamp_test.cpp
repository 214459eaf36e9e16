#include "startup/version_stamp.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace {

std::string padded(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

class PatchedProgram {
 public:
  PatchedProgram() { std::filesystem::copy_file(PRINT_STAMPS, _dir.path(kName)); }

  // Writes `text` behind the marker of the stamp that begins with `label`.
  void patch(const std::string& label, const std::string& text) {
    std::string image = _dir.read(kName);
    const size_t start = image.find("@(#)" + label);
    ASSERT_NE(start, std::string::npos);
    ASSERT_EQ(start, image.rfind("@(#)" + label)) << "the stamp stands in the file twice";
    _dir.write(kName, image.replace(start + 4, text.size(), text));
  }

  std::string run() const {
    char output[100] = {};
    FILE* pipe = popen(('"' + _dir.path(kName) + '"').c_str(), "r");
    if (!pipe) return "could not run";
    std::fread(output, 1, sizeof(output) - 1, pipe);
    EXPECT_EQ(pclose(pipe), 0);
    return output;
  }

 private:
  static constexpr char kName[] = "stamped.exe";
  TempDir _dir;
};

}  // namespace

TEST(VersionStamp, NamesTheProductInFixedWidth) {
  const std::string whole = padded("@(#)sam3flash developers, " PROJECT_VERSION " sam3flash", 383);
  EXPECT_EQ(gen_version_stamp(), whole);
  EXPECT_EQ(versionStampProduct(7), whole);
  EXPECT_EQ(versionStampProduct(kStampText), whole.substr(4));
  EXPECT_EQ(versionStampProduct(kStampVersion), whole.substr(26));
  EXPECT_EQ(versionStampProduct(kStampIfPatched), whole.substr(26));

  EXPECT_EQ(version_stamp_customer(kStampText), padded("[Customer version stamp space]", 379));
  EXPECT_EQ(version_stamp_customer(kStampIfPatched), nullptr);
  EXPECT_THAT(version_stamp_directory(kStampVersion), StartsWith("@(#)[Directory] "));
  EXPECT_THAT(version_stamp_vcinfo(kStampText), StartsWith("[VCInfo] "));
}

TEST(VersionStamp, CuttingOffThePaddingIsNoChange) {
  const std::string original = padded("label", 379);
  std::string stamp = "@(#)" + original;
  const auto patched = [&] { return version_stamp_if_patched(stamp.c_str(), original.c_str(), 2); };

  stamp[382] = 'x';
  EXPECT_EQ(patched(), stamp.c_str() + 2);
  stamp[9] = '\0';
  EXPECT_EQ(patched(), nullptr);
  stamp[8] = '\0';
  EXPECT_EQ(patched(), stamp.c_str() + 2);
}

TEST(VersionStamp, NulsOfTheTemplateAreComparedLikeAnyCharacter) {
  struct Case {
    std::string_view stampText, templateText;
    bool patched;
  };
  using namespace std::string_view_literals;
  for (const auto& [stampText, templateText, patched] : {
           Case{"label"sv, "label\0"sv, true},
           Case{"label\0"sv, "label\0"sv, false},
           Case{"la\0xy"sv, "la\0el"sv, true},
           Case{"la\0el"sv, "la\0el"sv, false},
           Case{"lab\0"sv, "label"sv, true},
       }) {
    const std::string original = padded(std::string(templateText), 379);
    const std::string stamp = "@(#)" + padded(std::string(stampText), 379);
    EXPECT_EQ(version_stamp_if_patched(stamp.c_str(), original.c_str(), 4),
              patched ? stamp.c_str() + 4 : nullptr)
        << testing::PrintToString(std::string(stampText));
  }
}

TEST(VersionStamp, HasTenTimeWords) {
  EXPECT_EQ(version_stamp_word(0), STAMP_TIME);
  EXPECT_EQ(version_stamp_word(9), 0);
  EXPECT_EQ(version_stamp_word(10), -1);
  EXPECT_EQ(version_stamp_word(-1), -1);
}

TEST(VersionStamp, APatchInTheFinishedFileIsSeenAtRunTime) {
  PatchedProgram program;
  EXPECT_THAT(program.run(), HasSubstr("|-|"));

  program.patch("sam3flash developers", "sam3flash developers, 9.8.7 other ");
  program.patch("[Customer", padded("Customer 12a", 379));
  program.patch("[Directory]", std::string("here\0", 5));
  program.patch("[VCInfo]", "[VCInfo] 123");
  EXPECT_EQ(program.run(), "9.8.7 other |Customer 12a|here|[VCInfo] 123|");
}
