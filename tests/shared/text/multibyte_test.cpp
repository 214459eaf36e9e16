#include "text/multibyte.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/owned_text.h"
#include "text/escapes.h"
#include "text/multibyte_boundaries.h"

namespace {

// The Greek capital alpha takes two bytes in both locales.
#ifdef _WIN32
constexpr char kLocale[] = ".932";
const std::string kAlpha = "\x83\x9F";
#else
constexpr char kLocale[] = "C.UTF-8";
const std::string kAlpha = "\xCE\x91";
#endif

class Multibyte : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(gen_setlocale(LC_ALL, kLocale), nullptr); }
  void TearDown() override { gen_setlocale(LC_ALL, "C"); }
};

}  // namespace

TEST_F(Multibyte, RemembersTheLongestCharacterOfTheLocale) {
  gen_setlocale(LC_ALL, "C");
  gen_setlocale(LC_ALL, nullptr);
  EXPECT_EQ(gen_mb_cur_max(), 1);
  EXPECT_EQ(gen_setlocale(LC_ALL, "no such locale"), nullptr);
  EXPECT_EQ(gen_mb_cur_max(), 8);
}

TEST_F(Multibyte, ACharacterNeverReachesPastTheEnd) {
  EXPECT_EQ(gen_mblen(nullptr), -1);
  EXPECT_EQ(gen_mblen(""), 0);
  EXPECT_EQ(gen_mblen("ab"), 1);
  EXPECT_EQ(gen_mblen(kAlpha.substr(0, 1).c_str()), 1);
  EXPECT_EQ(gen_mblen(kAlpha.c_str()), 2);
}

TEST_F(Multibyte, FindsTheBoundariesAroundALimit) {
  const std::string text = "a" + kAlpha + "b";
  const struct {
    int limit;
    int last;
    int floor;
    int ceil;
  } cases[] = {{-1, 0, 0, 1}, {1, 0, 1, 3}, {2, 0, 1, 3},        {3, 1, 3, 4},
               {4, 3, 4, 4},  {5, 4, 4, 4}, {INT32_MAX, 4, 4, 4}};
  for (const auto& [limit, last, floor, ceil] : cases) {
    EXPECT_EQ(gen_mb_last_pos(text.c_str(), limit), last) << limit;
    EXPECT_EQ(gen_mb_floor_pos(text.c_str(), limit), floor) << limit;
    EXPECT_EQ(gen_mb_ceil_ptr(text.c_str(), limit), text.c_str() + ceil) << limit;
  }
  EXPECT_EQ(gen_mb_last_count(text.c_str(), 3), 1);
  EXPECT_EQ(gen_mb_last_len(text.c_str(), 3), 2);
  EXPECT_EQ(gen_mb_floor_count(text.c_str(), 3), 2);
  EXPECT_EQ(gen_mb_ceil_len(text.c_str(), 1), 2);
  EXPECT_EQ(gen_mb_floor_len(nullptr, 1), -268435456);
  EXPECT_EQ(gen_mb_last_ptr(nullptr, 1), nullptr);
}

TEST_F(Multibyte, ATrailByteIsNeverTakenForALeadByte) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += kAlpha;
  for (int limit = 0; limit < 20; ++limit) EXPECT_EQ(gen_mb_floor_pos(text.c_str(), limit), limit / 2 * 2);
}

TEST_F(Multibyte, StopsAtAnInvalidCharacterOnRequest) {
  const std::string text = "a" + kAlpha.substr(0, 1);
  for (const bool stop : {false, true}) {
    const char* end = gen_mb_locate(text.c_str(), 9, kBoundaryFloor, stop, nullptr, nullptr, nullptr);
    EXPECT_EQ(end - text.c_str(), stop ? 1 : 2);
  }
}

TEST_F(Multibyte, ReversesCharactersNotBytes) {
  EXPECT_EQ(take(gen_mb_reverse(("ab" + kAlpha).c_str())), kAlpha + "ba");
  EXPECT_EQ(gen_mb_reverse(""), nullptr);
}

TEST_F(Multibyte, ConvertsSixteenBitCharactersOneByOne) {
  int16_t wide[3] = {};
  gen_put_u16(gen_put_u16(wide, 0x391), 'a');
  const int16_t* cursor = wide;
  std::string text;
  char bytes[8];
  while (const int length = gen_wctomb_next(bytes, &cursor)) text.append(bytes, length);
  EXPECT_EQ(text, kAlpha + "a");
  EXPECT_EQ(cursor, wide + 2);
}

#ifdef _WIN32
TEST_F(Multibyte, ATrailByteThatLooksLikeABackslashIsNoEscape) {
  EXPECT_EQ(take(gen_c_escape("\x95\\n\n")), "\x95\\n\\n");
  EXPECT_EQ(take(gen_c_unescape("\x95\\n\\n")), "\x95\\n\n");
}
#endif
