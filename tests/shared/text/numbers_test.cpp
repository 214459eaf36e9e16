#include "text/numbers.h"

#include <gmock/gmock.h>

#include <cerrno>

#include "support/owned_text.h"
#include "text/crc.h"
#include "text/hex.h"

using testing::ExitedWithCode;
using testing::HasSubstr;

namespace {

template <typename T>
struct Reading {
  const char* text;
  int base;
  T value;
  const char* rest;
  int error = 0;
};

template <typename T>
void expectReadings(T (*read)(const char*, const char**, int), std::initializer_list<Reading<T>> readings) {
  for (const auto& [text, base, value, rest, error] : readings) {
    const char* end = nullptr;
    errno = 0;
    const T result = read(text, &end, base);
    EXPECT_EQ(errno, error) << text;
    EXPECT_EQ(result, value) << text;
    EXPECT_STREQ(end, rest) << text;
  }
}

constexpr char kCheckText[] = "123456789";

}  // namespace

TEST(Numbers, ReadsSignedNumbersUpToTheirLimits) {
  expectReadings(gen_strtoll, {
                                  {" \b\v-12abc", 10, -12, "abc"},
                                  {"+0X1f", 0, 31, ""},
                                  {"0x1f", 16, 31, ""},
                                  {"0x1f", 10, 0, "x1f"},
                                  {"0778", 0, 63, "8"},
                                  {"zZ_", 36, 1295, "_"},
                                  {" 0xg", 0, 0, " 0xg"},
                                  {"  ", 10, 0, "  "},
                                  {"9223372036854775807", 10, INT64_MAX, ""},
                                  {"9223372036854775808", 10, INT64_MAX, "", ERANGE},
                                  {"-9223372036854775808", 10, INT64_MIN, ""},
                                  {"-9223372036854775809", 10, INT64_MIN, "", ERANGE},
                                  {"0x100000000000000001;", 0, INT64_MAX, ";", ERANGE},
                              });
}

TEST(Numbers, ReadsUnsignedNumbersUpToTheirLimit) {
  expectReadings(gen_strtoull, {
                                   {"18446744073709551615", 10, UINT64_MAX, ""},
                                   {"18446744073709551616", 10, UINT64_MAX, "", ERANGE},
                                   {"-2", 0, UINT64_MAX - 1, ""},
                                   {"1", 37, 0, "1", EINVAL},
                                   {"0", 1, 0, "0", EINVAL},
                               });
}

TEST(Numbers, ReadsWordsThroughTheCLibrary) {
  expectReadings(gen_strtoul_int, {{"0xfffffffe,", 0, 0xFFFFFFFE, ","}, {nullptr, 0, 0, nullptr}});
  EXPECT_EQ(gen_strtoul_signed("-5", nullptr, 10), -5);
}

TEST(Numbers, TheSmallestValueIsItsOwnAbsoluteValue) {
  EXPECT_EQ(gen_llabs(-7), 7);
  EXPECT_EQ(gen_llabs(INT64_MIN), INT64_MIN);
}

TEST(NumbersDeathTest, ANullTextIsFatal) {
  EXPECT_EXIT(gen_strtoll(nullptr, nullptr, 0), ExitedWithCode(1), HasSubstr("gen_strtoll(): str is NULL"));
  EXPECT_EXIT(gen_strtoull(nullptr, nullptr, 0), ExitedWithCode(1), HasSubstr("gen_strtoull(): str is NULL"));
}

TEST(Crc, GivesThePublishedCheckValues) {
  EXPECT_EQ(gen_crc32(kCheckText, 9), 0xCBF43926);
  EXPECT_EQ(gen_crc32(nullptr, 0), 0U);
  EXPECT_EQ(gen_crc32("\xFF\xFF\xFF\xFF", 4), 0xFFFFFFFF);
  EXPECT_EQ(~gen_crc32_update(kCheckText + 4, 5, gen_crc32_update(kCheckText, 4, kCrc32Start)), 0xCBF43926);

  EXPECT_EQ(~gen_crc_reflected_update(kCheckText, 9, 0xFFFFFFFF, 0x82F63B78), 0xE3069283) << "CRC-32C";
  uint32_t crc = 0xFFFFFFFF;
  gen_crc_msb_update(kCheckText, 9, &crc, 0x04C11DB7);
  EXPECT_EQ(crc, 0x0376E6E7U) << "CRC-32/MPEG-2";

  crc = 0;
  gen_crc_10211021_update("\x01", 1, &crc);
  EXPECT_EQ(crc, 0x10211021U);
}

TEST(Hex, PutsTheLowNibbleFirst) {
  EXPECT_EQ(take(gen_hex_encode("\x01\xAB", 2)), "10ba");
  EXPECT_EQ(take(gen_hex_encode(nullptr, 0)), "");

  int count = 0;
  const GenPtr<uint8_t> bytes(gen_hex_decode("10bAz", &count));
  EXPECT_THAT(std::vector(bytes.get(), bytes.get() + count), testing::ElementsAre(0x01, 0xAB));
  EXPECT_EQ(gen_hex_decode("101g", &count), nullptr);
  EXPECT_EQ(gen_hex_decode("", &count), nullptr);
  EXPECT_EQ(count, 0);
}
