// Under UTF-8 as the ANSI code page, which has every character, so that each name must arrive.
#include <optional>

#include "shared/libcxxutil/process/current_folder.h"
#include "shared/libcxxutil/process/look_alike_folders.h"
#include "system/files/program_location.h"
#include "system/files/temp_name.h"

INSTANTIATE_TEST_SUITE_P(UnderUtf8, LookAlikeFolders, receiversUnder(CP_UTF8), receiverName);
INSTANTIATE_TEST_SUITE_P(UnderUtf8, CurrentFolder, testing::Values(UINT{CP_UTF8}));

namespace {

// Sets a variable through the system's own call, which the run time's copy of the environment does not see,
// for the scope.
class SystemVariable : Pinned {
 public:
  SystemVariable(const wchar_t* name, const std::wstring& value) : _name(name) {
    std::wstring old(32768, L'\0');
    old.resize(GetEnvironmentVariableW(name, old.data(), static_cast<DWORD>(old.size())));
    if (!old.empty()) _old = old;
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~SystemVariable() { SetEnvironmentVariableW(_name, _old ? _old->c_str() : nullptr); }

 private:
  const wchar_t* _name;
  std::optional<std::wstring> _old;
};

// A lone surrogate is no character, and UTF-8 has no form of it: the system writes U+FFFD in its place. So a
// name that holds one would read as that of another folder, named with U+FFFD. The library takes none: a PATH
// entry is left out, and TMP and TEMP count as not set, each after an error.
TEST(LoneSurrogates, InANameFromTheSystemNameNoOtherFolder) {
  ASSERT_EQ(GetACP(), CP_UTF8) << "The test program must carry its manifest";
  const TempDir dir;
  const std::filesystem::path standIn = dir.widePath(L"a\uFFFD");
  std::filesystem::create_directory(standIn);
  std::filesystem::copy_file(childPath(), standIn / L"tool.exe");
  const std::wstring lone = dir.widePath(L"a").wstring() + L'\xD800';
  const std::string refusal = refusalText(dir.path() + "\\a\xEF\xBF\xBD", CP_UTF8);
  {
    const SystemVariable path(L"PATH", lone);
    const SystemVariable tmp(L"TMP", lone);
    const SystemVariable temp(L"TEMP", lone);
    const MessageCapture messages;
    EXPECT_EQ(take(gen_find_program("tool", false, false)), "<null>");
    EXPECT_EQ(gen_tempdir(dir.path().c_str()), dir.path());
    EXPECT_THAT(messages.texts, testing::ElementsAre(refusal, refusal, refusal));
  }
}

}  // namespace
