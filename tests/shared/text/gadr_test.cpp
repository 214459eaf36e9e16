#include "text/gadr.h"

#include <gmock/gmock.h>

#include <array>
#include <string>

#include "support/message_capture.h"
#include "support/owned_text.h"
#include "text/gadr_arithmetic.h"
#include "text/gadr_compare.h"
#include "text/gadr_text.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

gadr at(uint64_t value) {
  gadr a;
  gadr_from_u64(&a, value);
  return a;
}

uint64_t bits(gadr a) { return gadr_to_u64(&a); }

// The results of `function` in the modes 16bit, 16bit-16seg, 32bit and 64bit.
auto byMode(auto function) {
  std::array<decltype(function()), 4> results;
  for (int mode = 0; mode < 4; ++mode) {
    gadr_set_mode(mode);
    results[mode] = function();
  }
  return results;
}

// What `function` makes of an address in each mode.
auto changed(uint64_t value, auto function, auto... arguments) {
  return byMode([&] {
    gadr a = at(value);
    function(&a, arguments...);
    return bits(a);
  });
}

auto asked(uint64_t value, auto function, auto... arguments) {
  const gadr a = at(value);
  return byMode([&] { return function(&a, arguments...); });
}

class Gadr : public testing::Test {
 protected:
  ~Gadr() override { gadr_set_mode(kGadr32Bit); }

  MessageCapture messages;
};

}  // namespace

TEST_F(Gadr, ModesHaveNamesSizesAndEncodings) {
  EXPECT_EQ(gadr_set_mode(kGadr64Bit), 2);
  EXPECT_THAT(byMode([] { return std::string(adr_name_from_mode(gadr_get_mode())); }),
              ElementsAre("16bit", "16bit-16seg", "32bit", "64bit"));
  EXPECT_THAT(byMode([] { return gadr_encoding_from_mode(gadr_get_mode()); }), ElementsAre(2, 66, 4, 8));
  EXPECT_EQ(gadr_mode_from_encoding(66), 1);
  EXPECT_EQ(gadr_get_mode_for_adr_byte_size(2, 2), 1);
  EXPECT_EQ(gadr_get_mode_for_adr_byte_size(8, 0), 3);
  EXPECT_THAT(messages.texts, IsEmpty());

  EXPECT_STREQ(adr_name_from_mode(4), "unknown");
  EXPECT_EQ(gadr_encoding_from_mode(-1), 4);
  EXPECT_EQ(gadr_mode_from_encoding(3), 2);
  EXPECT_EQ(gadr_get_mode_for_adr_byte_size(4, 2), 2);
  EXPECT_THAT(messages.texts,
              ElementsAre("[adr_name_from_mode]: unknown mode!", "[gadr_encoding_from_mode]: unknown mode!",
                          "[gadr_mode_from_encoding]: unknown mode!",
                          "[gadr_get_mode_for_adr_byte_size]: bad adr parameters"));
}

TEST_F(Gadr, ValidityDependsOnTheMode) {
  EXPECT_THAT(asked(0x1FFFF, gadr_is_invalid), ElementsAre(true, true, false, false));
  EXPECT_THAT(asked(0xFFFFFFFF, gadr_is_invalid), ElementsAre(true, true, true, false));
  EXPECT_THAT(asked(0x10000, gadr_is_zero), ElementsAre(false, true, false, false));
  EXPECT_THAT(asked(0x10000, gadr_is_zero_or_invalid), ElementsAre(false, false, false, false));
  EXPECT_THAT(asked(0x1'00000000, gadr_is_zero_or_invalid), ElementsAre(true, true, true, false));
  EXPECT_THAT(asked(0x10000, gadr_is_nonzero_valid), ElementsAre(false, false, true, true));
  EXPECT_THAT(changed(0x80000000, gadr_sign_extend),
              ElementsAre(0x80000000, 0x80000000, 0x80000000, 0xFFFFFFFF'80000000));
}

TEST_F(Gadr, AnAddressThatDoesNotFitLosesItsHighWord) {
  EXPECT_THAT(changed(kNoAddress, gadr_check_format, true), testing::Each(kNoAddress));
  changed(0xFFFFFFFF, gadr_check_format, true);
  changed(0x10000, gadr_check_format, false);
  EXPECT_THAT(messages.texts, IsEmpty());

  changed(0x10000, gadr_check_format, true);
  EXPECT_THAT(changed(0x1'00000002, gadr_check_format, true), ElementsAre(2, 2, 2, 0x1'00000002));
  EXPECT_THAT(messages.texts,
              ElementsAre("gadr: invalid 16bit address format", "gadr: invalid 16bit address format",
                          "gadr: invalid 16bit_16seg address format", "gadr: invalid 32bit address format"));
}

TEST_F(Gadr, ParsesOneOrTwoWords) {
  const std::string zeros = "0x" + std::string(100, '0') + "123456789";
  const std::string separators = "0x123456789" + std::string(100, '_');
  const struct {
    const char* text;
    char separator;
    uint64_t value;
    const char* rest;
  } cases[] = {
      {"4096;", 0, 4096, ";"},
      {"0x12345678_9abcdef0 ", 0, 0x12345678'9abcdef0, " "},
      {"0x123456789", 0, 0x1'23456789, ""},
      {"0x1:00000002", ':', 0x1'00000002, ""},
      {"0x1_00000002", ':', 1, "_00000002"},
      {"0x12_34", 0, 0x12, "_34"},
      {"0x10000000000000002", 0, 0xFFFFFFFF'00000002, ""},
      {zeros.c_str(), 0, 0x1'23456789, ""},
      {separators.c_str(), 0, 0x1'23456789, separators.c_str() + 11},
      {nullptr, 0, kNoAddress, nullptr},
  };
  for (const auto& [text, separator, value, rest] : cases) {
    gadr a = {7, 7};
    EXPECT_STREQ(gadr_parse(&a, text, separator), rest) << text;
    EXPECT_EQ(bits(a), value) << text;
  }
}

TEST_F(Gadr, ScansUpToSixteenDigits) {
  gadr_set_mode(kGadr64Bit);
  const struct {
    const char* text;
    uint64_t value;
    const char* rest;
  } cases[] = {
      {"  0X89abcdef", 0x89abcdef, ""},
      {"12345678_9", 0x1'23456789, ""},
      {"1234_5", 0x1234, "_5"},
      {"12345678xyz", 0x12345678, "xyz"},
      {"123456789abcdef01", 0x12345678'9abcdef0, "1"},
      {"xyz", 0, "xyz"},
  };
  for (const auto& [text, value, rest] : cases) {
    gadr a;
    const char* cursor = text;
    EXPECT_EQ(gadr_scan_cursor(&cursor, 1, &a), value != 0);
    EXPECT_STREQ(cursor, rest);
    EXPECT_EQ(bits(a), value);
  }

  const auto scan = [](gadr* a, unsigned scale) { gadr_scan("100042468", scale, a); };
  EXPECT_THAT(changed(0, scan, 2), ElementsAre(0x1234, 0x1234, 0x21234, 0x1'00042468));
  EXPECT_THAT(messages.texts, ElementsAre("[gadr_scan]: illegal scale factor"));
  EXPECT_THAT(changed(0, scan, 0), ElementsAre(0x2468, 0x2468, 0x42468, 0x1'00042468));
}

TEST_F(Gadr, FormatsForAWidth) {
  const struct {
    uint64_t value;
    int bytes;
    char separator;
    const char* text;
  } cases[] = {
      {0, 0, 0, "0"},
      {0x1f, 0, '_', "0x1f"},
      {0x1234, 1, 0, "0x34"},
      {0x1234, 4, '_', "0x00001234"},
      {0x1'00abcdef, 4, '_', "0x1_00abcdef"},
      {0x770001'89abcdef, 6, 0, "0x000189abcdef"},
      {0x1'00000002, 8, '%', "0x00000001%00000002"},
      {0x1'00000002, 99, 0, "0x0000000100000002"},
      {2, INT32_MIN, '_', "0x00000000_00000002"},
  };
  for (const auto& [value, bytes, separator, text] : cases) {
    const gadr a = at(value);
    EXPECT_STREQ(gadr_format_scratch(&a, bytes, separator), text);
  }
  const gadr zero;
  EXPECT_STREQ(gadr_text(&zero, 0, 0), "0x0");
  EXPECT_STREQ(gadr_text(&zero, 1, 0), "0x00");
  EXPECT_EQ(take(gadr_format_alloc(&zero, 5)), "0x0000000000");
}

TEST_F(Gadr, PrintsAsTheModeReads) {
  const auto texts = [](auto results) { return std::vector<std::string>(results.begin(), results.end()); };
  EXPECT_THAT(texts(asked(0x3'00020001, gadr_print)),
              ElementsAre("0x0001", "0x00020001", "0x00020001", "0x00000003_00020001"));
  EXPECT_THAT(texts(asked(1, gadr_print)),
              ElementsAre("0x0001", "0x0001", "0x00000001", "0x00000000_00000001"));
  EXPECT_THAT(texts(asked(0x3'00020001, gadr_print_short)),
              ElementsAre("0x1", "0x20001", "0x20001", "0x3_00020001"));
}

TEST_F(Gadr, SumsWrapWithinTheMode) {
  const gadr b = at(0x1'00010001);
  const auto add = [&](gadr* a) { gadr_add(a, a, &b); };
  const auto addNumber = [](gadr* a, int n) { gadr_add_u32(a, a, n); };
  EXPECT_THAT(changed(0x5'0001FFFF, add), ElementsAre(0, 0x20000, 0x30000, 0x6'00030000));
  EXPECT_THAT(changed(0x5'0001FFFF, gadr_add_in_place, &b),
              ElementsAre(0x5'00010000, 0x5'00010000, 0x5'00030000, 0x6'00030000));
  EXPECT_THAT(changed(0x5'00030000, gadr_sub_in_place, &b),
              ElementsAre(0xFFFF, 0x2FFFF, 0x1FFFF, 0x4'0001FFFF));
  EXPECT_THAT(changed(0xFFFFFFFF, addNumber, 1), ElementsAre(0, 0xFFFF0000, 0, 0x1'00000000));
  EXPECT_THAT(changed(0x1'00000000, addNumber, -1), ElementsAre(0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
  EXPECT_THAT(changed(0, gadr_sub_u32_in_place, INT32_MIN), ElementsAre(0, 0, 0x80000000, 0x80000000));
  EXPECT_THAT(changed(0xFFFF, gadr_add_u32_valid, 1), ElementsAre(0xFFFF, 0xFFFF, 0x10000, 0x10000));
  EXPECT_THAT(changed(kNoAddress, gadr_add_valid, &b), testing::Each(kNoAddress));

  const gadr two = at(2);
  EXPECT_THAT(asked(0x1'00000001, gadr_difference, &two), testing::Each(-1));
  EXPECT_THAT(asked(0x2'00000001, gadr_difference64, &two), ElementsAre(-1, -1, 0xFFFFFFFF, 0x1'FFFFFFFF));
}

TEST_F(Gadr, ScalesAndAligns) {
  EXPECT_THAT(changed(0x1'80008001, gadr_mul_pow2, 2),
              ElementsAre(0x1'80000002, 0x1'80000002, 0x10002, 0x3'00010002));
  EXPECT_THAT(changed(0x1'00000006, gadr_div_pow2, 3),
              ElementsAre(0x1'00000002, 0x1'00000002, 2, 0x80000003));
  EXPECT_THAT(changed(kNoAddress, gadr_div_pow2, 2),
              ElementsAre(kNoAddress, kNoAddress, 0xFFFFFFFF, kNoAddress / 2));
  EXPECT_THAT(changed(0x1'00000006, gadr_div_pow2, 0), testing::Each(0x1'00000006));
  EXPECT_THAT(changed(0x1'00000006, gadr_mul_pow2, 0), testing::Each(0x1'00000006));

  EXPECT_THAT(changed(0x1'00010001, gadr_align_down, 3),
              ElementsAre(0x1'00010000, 0x1'00010000, 0x1'0000FFFF, 0x1'0000FFFF));
  EXPECT_THAT(changed(0xFFFFF001, gadr_align_up, 0x1000),
              ElementsAre(0xFFFF0000, 0xFFFF0000, 0, 0x1'00000000));
  EXPECT_THAT(changed(kNoAddress, gadr_align_up, 3), testing::Each(kNoAddress));
  EXPECT_THAT(changed(5, gadr_align_down, 0), testing::Each(5));
  EXPECT_THAT(messages.texts, IsEmpty());
  EXPECT_THAT(changed(0x1001, gadr_align_up, 0x300), testing::Each(0x1100));
  EXPECT_EQ(messages.texts.at(0), "gadr_align_up: expected alignment to be power of 2");
}

TEST_F(Gadr, OperatorsFollowTheModeExceptWithA64BitNumber) {
  gadr a = at(0xFFFFFFFF);
  EXPECT_EQ(bits(a + 1), 0U);
  EXPECT_EQ(bits(a + uint64_t{1}), 0x1'00000000U);
  EXPECT_EQ(bits(a - -1LL), 0x1'00000000U);

  gadr_set_mode(kGadr64Bit);
  EXPECT_EQ(bits(a + -1), 0xFFFFFFFEU);
  EXPECT_EQ(bits(a + 0xFFFFFFFFU), 0x1'FFFFFFFEU);
  EXPECT_EQ(bits(a + a - at(1) - 1U), 0x1'FFFFFFFCU);
  EXPECT_EQ(bits(a++), 0xFFFFFFFFU);
  EXPECT_EQ(bits(a << 31), 0x80000000'00000000U);
  EXPECT_EQ(bits(a >> 32), 1U);
  EXPECT_EQ(bits(a << INT32_MAX), 0U);
  EXPECT_EQ(bits((a |= 6) & 3), 0x1'00000002U);
  EXPECT_EQ(bits(a--), 0x1'00000006U);
  EXPECT_EQ(bits(a &= at(0xC)), 4U);
}

TEST_F(Gadr, ComparesTheBitsOfTheMode) {
  const gadr b = at(0x20001);
  EXPECT_THAT(asked(0x1'00010002, gadr_compare, &b), ElementsAre(1, -1, -1, 1));
  EXPECT_THAT(asked(0x1'00020001, gadr_equal, &b), ElementsAre(true, true, true, false));
  EXPECT_THAT(asked(0x1'00020001, gadr_less_equal_u32, 0x20000), ElementsAre(true, false, false, false));
  EXPECT_THAT(asked(0xFFFFFFF0, gadr_le_wrap, &b), ElementsAre(true, true, true, false));
  EXPECT_THAT(asked(0xFFFFFFFF'00030002, gadr_le_wrap, &b), ElementsAre(false, false, false, true));
}

TEST_F(Gadr, PicksTheSmallerAndTheLarger) {
  const gadr b = at(0x20001);
  EXPECT_THAT(changed(0x1'00010002, [&](gadr* a) { gadr_min(a, a, &b); }),
              ElementsAre(0x10002, 0x10002, 0x10002, 0x20001));
  EXPECT_THAT(messages.texts, ElementsAre("gadr: unimplemented 16bit case"));
  EXPECT_THAT(changed(0x1'00010002, [&](gadr* a) { gadr_max(a, a, &b); }),
              ElementsAre(0x20001, 0x20001, 0x20001, 0x1'00010002));

  const gadr same = b;
  EXPECT_THAT(byMode([&] { return gadr_pick_min(&same, &b); }), testing::Each(&b));
  EXPECT_THAT(byMode([&] { return gadr_pick_max(&same, &b); }), ElementsAre(&b, &b, &b, &same));
}

TEST_F(Gadr, ARangeMayWrapOnlyAShortWay) {
  const struct {
    int mode;
    uint64_t base;
    uint64_t end;
    uint64_t x;
    int place;
    bool warns = false;
  } cases[] = {
      {2, 0x10, 0x80000020, 0x0F, -1},
      {2, 0x10, 0x80000020, 0x10, 0},
      {2, 0x10, 0x80000020, 0x80000020, 1},
      {2, 0x10, 0x10, 0x10, 1},
      {2, 0xFFFFFF00, 0x100, 0xFFFFFFF0, 0},
      {2, 0xFFFFFF00, 0x100, 0x10, 0},
      {2, 0xFFFFFF00, 0x100, 0x100, -1},
      {0, 0xFF00, 0x7EFF, 0x10, 0},
      {0, 0xFF00, 0x7F00, 0x10, -1, true},
      {0, 0xFF00, 0x7F00, 0xFF10, 1, true},
      {0, 0xFF00, 0x7F00, 0x8000, -1},
      {3, 0xFFFFFFFF'00000000, 0xFFFFFFFF, 5, 0},
      {3, 0xFFFFFFFE'FFFFFFFF, 0x10, 5, -1, true},
  };
  for (const auto& [mode, base, end, x, place, warns] : cases) {
    gadr_set_mode(mode);
    messages.texts.clear();
    const gadr addresses[] = {at(x), at(base), at(end)};
    EXPECT_EQ(gadr_in_range(&addresses[0], &addresses[1], &addresses[2]), place)
        << std::hex << base << " " << x;
    EXPECT_EQ(messages.texts, std::vector<std::string>(warns, "gadr: invalid range"));
  }
}

TEST_F(Gadr, RangesComeAsNumbersAndLengths) {
  EXPECT_THAT(asked(0x1'00010005, gadr_in_range_u32, 0x10000, 0x10010), ElementsAre(0, 0, 0, 1));
  EXPECT_THAT(asked(0x1'00000005, gadr_in_range_u32_len, 0xFFFFFFF0, 0x20), testing::Each(0));
  EXPECT_THAT(asked(0x1'00000010, gadr_in_range_u32_len, 0xFFFFFFF0, 0x20), ElementsAre(-1, -1, -1, 1));
  const gadr base = at(0x1'00000000);
  EXPECT_THAT(asked(0x1'00000005, gadr_in_range_len, &base, 0x80000010), testing::Each(0));
  EXPECT_THAT(messages.texts, IsEmpty());
}
