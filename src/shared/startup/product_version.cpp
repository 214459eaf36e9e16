#include "startup/product_version.h"

#include <algorithm>
#include <cstring>

#include "core/format.h"
#include "core/memory.h"
#include "startup/install_dirs.h"
#include "startup/version_stamp.h"
#include "system/files/text_file.h"
#include "text/compare.h"
#include "text/inspect.h"
#include "text/numbers.h"

namespace {

constexpr int kDefaultMajor = 7;
constexpr char kVersionWord[] = "Version ";

struct Release {
  const char* name;
  int sequence;
};

constexpr Release kReleases[] = {{"v50", 149}, {"v54", 219}};
constexpr int kNewerThanAllReleases = 1000000;

struct Version {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

Version parseVersion(const char* text) {
  text += std::strcspn(text, "0123456789");
  Version version;
  for (int* number : {&version.major, &version.minor, &version.patch}) {
    *number = gen_strtoul_signed(text, &text, 0);
    if (*text != '.') break;
    ++text;
  }
  if (version.major == 0) version.major = kDefaultMajor;
  version.patch = std::max(version.patch, 0);
  return version;
}

const Version& productVersion() {
  static const Version version = parseVersion(versionStampProduct(kStampVersion));
  return version;
}

// 0 when the tools have no such file, or it holds no number.
int readSequence() {
  const char* dir = gen_getdefaultsdir(InstallType::Tools);
  if (!dir) return 0;
  GenPtr<char> line(gen_read_first_line_in(dir, ".comp_sequence", nullptr, nullptr));
  if (!line) line.reset(gen_read_first_line_in(dir, ".sequence", nullptr, nullptr));
  return gen_strtoul_signed(line.get(), nullptr, 10);
}

}  // namespace

int gen_get_version(int* minor, int* patch) {
  const Version& version = productVersion();
  if (minor) *minor = version.minor;
  if (patch) *patch = version.patch;
  return version.major;
}

int gen_major_version() { return productVersion().major; }

const char* gen_version_string(bool withPrefix) {
  const char* stamp = versionStampProduct(kStampVersion);
  if (!withPrefix && !gen_is_all_blank(stamp)) return stamp;

  static char text[128];
  if (withPrefix && gen_strcaseprefix(stamp, kVersionWord)) {
    gen_snprintf(text, sizeof text, "V%-0.120s", stamp + std::strlen(kVersionWord));
    text[withoutTrailingBlanks(text).size()] = '\0';
  } else {
    const auto [major, minor, patch] = productVersion();
    gen_snprintf(text, sizeof text, patch != 0 ? "%s%d.%d.%d" : "%s%d.%d", withPrefix ? "V" : kVersionWord,
                 major, minor, patch);
  }
  return text;
}

int gen_comp_sequence() {
  static const int sequence = readSequence();
  return sequence > 0 ? sequence : gen_sequence_for_name("v50");
}

int gen_sequence_for_name(const char* name) {
  for (const Release& release : kReleases) {
    if (gen_streq(name, release.name)) return release.sequence;
  }
  return kNewerThanAllReleases;
}
