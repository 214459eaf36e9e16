#include "core/format.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/format_engine.h"
#include "core/format_float.h"
#include "support/owned_text.h"

namespace {

template <typename... Args>
std::string format(const char* text, Args... args) {
  return take(gen_strprintf(text, args...));
}

// Tries the values with each conversion under every combination of flags, width and precision.
template <typename T>
void expectLikeTheCLibrary(std::initializer_list<const char*> flagSets,
                           std::initializer_list<const char*> conversions, std::initializer_list<T> values) {
  for (const char* flags : flagSets) {
    for (const char* size : {"", "1", "14", ".0", ".3", "14.5", "3.8"}) {
      for (const char* conversion : conversions) {
        const std::string text = std::string("<%") + flags + size + conversion + ">";
        for (const T value : values) {
          char expected[400];
          std::snprintf(expected, sizeof expected, text.c_str(), value);
          ASSERT_EQ(format(text.c_str(), value), expected) << text;
        }
      }
    }
  }
}

int formatChecked(const char* text, ...) {
  char buffer[16];
  va_list args;
  va_start(args, text);
  const int result =
      gen_vsnprintf_checked(buffer, sizeof buffer, text, args, [](int error) { return -100 - error; });
  va_end(args);
  return result;
}

}  // namespace

TEST(Format, AgreesWithTheCLibraryOnIntegersAndTexts) {
  expectLikeTheCLibrary<int>({"", "-", "0", "+", " ", "+ ", " +", "-0", "+0"}, {"d", "i", "hd", "hhd"},
                             {0, 5, -42, 300, 70000, INT_MAX, INT_MIN});
  expectLikeTheCLibrary<unsigned>({"", "-", "0", "#", "#0", "#-"}, {"u", "x", "X", "hx", "hhu"},
                                  {0, 8, 255, 300, UINT_MAX});
  expectLikeTheCLibrary<unsigned>({"", "#", "#0"}, {"o"}, {1, 8, UINT_MAX});
  expectLikeTheCLibrary<long long>({"", "0"}, {"lld", "llu", "llx", "llo", "jd", "zu"},
                                   {0, -1, 1LL << 40, LLONG_MAX, LLONG_MIN});
  expectLikeTheCLibrary<const char*>({"", "-"}, {"s"}, {"", "a", "abcdefghijklmnopq"});
  expectLikeTheCLibrary<const wchar_t*>({"", "-"}, {"ls"}, {L"", L"abcdef"});
}

TEST(Format, AgreesWithTheCLibraryOnFloatsThatAreNoTies) {
  expectLikeTheCLibrary<double>({"", "-", "0", "+", " ", "#"}, {"e", "E", "f", "g", "G"},
                                {0, 1, -0.001, 0.0001, 0.00001, 0.7, 3.14159265358979, 9.9999999, 1e5, 1e6,
                                 -1234.5678, 0.000987654321, 1.23456789e-120});
  expectLikeTheCLibrary<double>({""}, {"e", "g"}, {1.23456789e20, 9.87654321e300, 4.9406564584124654e-324});
}

TEST(Format, HasItsOwnLengthsAndCharacters) {
  EXPECT_EQ(format("%I64d %Ix %Ld", -(1LL << 40), 1ULL << 36, 1LL << 33),
            "-1099511627776 1000000000 8589934592");
  EXPECT_EQ(format("%ld % 3 d", (1LL << 32) + 7, 4), "7   4");
  EXPECT_EQ(format("%#o %#.0o <%.0o>", 0, 0, 0), "0 0 <>");
  EXPECT_EQ(format("%p %#p", 0x1fULL, 0x1fULL), "1f 0x1f");
  EXPECT_EQ(format("%*d|%*d|%.*s|%.*s", 3, 1, -3, 2, 1, "ab", -1, "cd"), "  1|2  |a|cd");
  EXPECT_EQ(format("%3%|%-2y|%03c|%lc|%05s|%s|%", 'a', L'w', "b", nullptr), "  %|y |00a|w|    b|(null)|");
  EXPECT_EQ(format(nullptr), "(null)");
}

TEST(Format, HasItsOwnRoundingAndFloatForms) {
  const struct {
    const char* text;
    double value;
    const char* expected;
  } cases[] = {
      {"%.0f", 0.5, "1"},
      {"%.0f", 2.5, "3"},
      {"%.2f", 0.0096, "0.01"},
      {"%.1f", 0.004, "0.0"},
      {"%.1f", 99.99, "100.0"},
      {"%.1E", 1250, "1.3E+03"},
      {"%.20f", 0.25, "0.25000000000000000000"},
      {"%.20e", 0.25, "2.50000000000000000000e-01"},
      {"%a", 1, "0x1p+0"},
      {"%a", 0, "0x0p+0"},
      {"%#a", -3, "-0x1.8p+1"},
      {"%A", 0.5, "0X1P-1"},
      {"%010.3a", 1, "0x1.000p+0"},
      {"%.0a", 1.5, "0x2p+0"},
      {"%.15a", 1.0625, "0x1.100000000000000p+0"},
      {"%a", 4.9406564584124654e-324, "0x0.0000000000001p-1022"},
      {"%+f", INFINITY, "+inf"},
      {"%08f", -INFINITY, "    -inf"},
      {"%E", -NAN, "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(format(c.text, c.value), c.expected) << c.text;

  const std::string huge = format("%.2f", 1.2345678901234567e25);
  EXPECT_EQ(huge.substr(0, 14), "12345678901234");
  EXPECT_EQ(huge.substr(17), "000000000.00");

  char digits[kFloatDigitsSize];
  EXPECT_EQ(gen_fp_digits(digits, -99.96, 1, true), 3);
  EXPECT_STREQ(digits, "1000");
}

TEST(Format, ABoundedBufferIsCutAndTheWholeLengthReturned) {
  char buffer[21] = "untouched";
  EXPECT_EQ(gen_snprintf(buffer, 0, "abcdef"), 6);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(gen_snprintf(buffer, 4, "abc%s", "def"), 6);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_LT(gen_snprintf(nullptr, 0, "%99999999999d%.99999999999f", 1, 1.0), 0);

  EXPECT_STREQ(gen_str64(buffer, INT64_MIN, 'd'), "-9223372036854775808");
  EXPECT_STREQ(gen_str64(buffer, -1, 'x'), "ffffffffffffffff");
  EXPECT_EQ(gen_fprintf(nullptr, "a"), -1);
}

TEST(Format, TheCheckedFormRefusesWhatThePlainOneAccepts) {
  int count = -1;
  EXPECT_EQ(formatChecked("ab%n", &count), -100 - kFormatCountRefused);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(formatChecked("%s", nullptr), -100 - kFormatNullText);
  EXPECT_EQ(formatChecked("%ls", L"\x4e2d"), -100 - kFormatBadWideCharacter);
  EXPECT_EQ(formatChecked("%d", 123), 3);

  EXPECT_EQ(format("ab%nc", &count), "abc");
  EXPECT_EQ(count, 2);
}
