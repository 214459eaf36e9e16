// Characters that the ANSI code page lacks. For each, the system's ANSI calls write a look-alike ("best
// fit"), which may turn one name into another: a folder named x, a fullwidth backslash and y reads as y in x.
#pragma once

#include <gmock/gmock.h>

#include <string>

// A fullwidth backslash comes back as '\' under the code page 1252, and the yen sign does under 932.
inline constexpr wchar_t kFullwidthBackslash = L'\xFF3C';
inline constexpr wchar_t kYenSign = L'\xA5';

// x, a fullwidth backslash and y: under 1252, the folder y in x.
inline const std::wstring kLikeXThenY = std::wstring(L"x") + kFullwidthBackslash + L"y";

// The error with which the library refuses a name of the system that holds a character which the code page
// lacks; `shown` is the name with a '?' in place of each.
inline std::string refusalText(const std::string& shown, int codePage) {
  return "The name " + shown + " holds a character that the code page " + std::to_string(codePage) + " lacks";
}

inline testing::Matcher<const std::string&> refusalOf(const std::string& shown, int codePage) {
  return testing::HasSubstr(refusalText(shown, codePage));
}
