#include "system/files/text_file.h"

#include <string>
#include <vector>

#include "support/allocation_tracker.h"
#include "support/in_temp_dir.h"
#include "support/message_capture.h"
#include "system/streams/line_reader.h"
#include "system/streams/plain_file.h"
#include "system/streams/scoped_handles.h"
#include "system/streams/stream_kind.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Texts = std::vector<std::string>;

class TextFile : public InTempDir {
 protected:
  ~TextFile() override { gen_alloc_hooks.free(buffer); }

  ScopedStream streamOf(std::string_view content) {
    return ScopedStream(gen_fopen(dir.write("stream", content).c_str(), "rb"));
  }

  template <typename Read, typename... Flags>
  Texts readAll(std::string_view content, Read read, Flags... flags) {
    const ScopedStream stream = streamOf(content);
    Texts texts;
    while (const char* text = read(stream.get(), &buffer, &capacity, flags...)) texts.emplace_back(text);
    return texts;
  }

  char* buffer = nullptr;
  int capacity = 0;
};

TEST_F(TextFile, EveryKindOfLineEndEndsALine) {
  EXPECT_THAT(readAll("a\rb\r\nc", gen_read_line), ElementsAre("a", "b", "c"));
  EXPECT_THAT(readAll("\n\r\r\n\xff\r", gen_read_line), ElementsAre("", "", "", "\xff"));
  EXPECT_THAT(readAll("", gen_read_line), ElementsAre());
}

TEST_F(TextFile, TheLineBufferGrowsBeforeItIsFull) {
  const std::pair<size_t, int> cases[] = {{0, 248}, {247, 248}, {248, 504}, {503, 504}, {504, 1016}};
  for (const auto& [length, expected] : cases) {
    const std::string line(length, 'x');
    EXPECT_THAT(readAll(line + "\n", gen_read_line), ElementsAre(line));
    EXPECT_EQ(capacity, expected) << length;
  }
}

TEST_F(TextFile, TrimsLinesAndDropsCommentsOnRequest) {
  const char* text = " \ta b \t# note\n\n  # only\n c";
  EXPECT_THAT(readAll(text, gen_read_line_trimmed, true, true), ElementsAre("a b", "c"));
  EXPECT_THAT(readAll(text, gen_read_line_trimmed, false, true), ElementsAre("a b", "", "", "c"));
  EXPECT_THAT(readAll(text, gen_read_line_trimmed, true, false), ElementsAre("a b \t# note", "# only", "c"));
}

TEST_F(TextFile, ReadsWordsOfAnyLength) {
  const std::string word(250, 'w');
  EXPECT_THAT(readAll(" \v a\tb\r\n" + word + " \n", gen_read_word), ElementsAre("a", "b", word));
  EXPECT_EQ(capacity, 500);
}

TEST_F(TextFile, AnAllocatedLineKeepsItsLineFeed) {
  const std::string line = std::string(5000, 'x') + "\n";
  const ScopedStream stream = streamOf(line + "last");
  EXPECT_EQ(take(gen_fgets_alloc(stream.get())), line);
  EXPECT_EQ(take(gen_fgets_alloc(stream.get())), "last");
  EXPECT_EQ(take(gen_fgets_alloc(stream.get())), "");
}

TEST_F(TextFile, TellsArchivesApartWithoutMovingTheStream) {
  const std::pair<std::string, int> cases[] = {
      {"!<arch>\nmore", 2}, {"<aiaff>\n", 3},     {"!<elfa>\n", 4},  {"!<arch64>\n", 5},
      {"!<arm", 0},         {"!<arch>", 0},       {"plain text", 1}, {"!<a", 1},
      {"!<arch>\r\n", 6},   {"!<arch64>\r\n", 6}, {"", 1},
  };
  for (const auto& [start, kind] : cases) {
    MessageCapture messages;
    const ScopedStream stream = streamOf("." + start);
    getc(stream.get());
    EXPECT_EQ(gen_archive_kind(stream.get(), nullptr), kind) << start;
    EXPECT_EQ(ftell(stream.get()), 1);
    ASSERT_EQ(messages.texts.size(), kind == 6 ? 1u : 0u);
    if (kind != 6) continue;
    EXPECT_THAT(messages.texts[0], HasSubstr("archive file '<unknown>' has had carriage-returns (\\r)\n\t"));
  }
  EXPECT_EQ(gen_archive_kind(nullptr, "x"), 1);
}

TEST_F(TextFile, RecognisesElf) {
  EXPECT_FALSE(gen_stream_is_elf(nullptr));
  EXPECT_FALSE(gen_stream_is_elf(streamOf("\177EL").get()));
  const ScopedStream stream = streamOf("\177ELF\2");
  EXPECT_TRUE(gen_stream_is_elf(stream.get()));
  EXPECT_EQ(getc(stream.get()), 0x7f);
}

TEST_F(TextFile, CountsAnUnfinishedLastLine) {
  EXPECT_EQ(gen_count_lines(dir.write("f", std::string(9000, '\n') + "x").c_str()), 9001);
  EXPECT_EQ(gen_count_lines(dir.write("f", "a\r\nb\r\n").c_str()), 2);
  EXPECT_EQ(gen_count_lines(dir.write("f", "").c_str()), 0);
  EXPECT_EQ(gen_count_lines("missing"), 0);
}

TEST_F(TextFile, ReadsAWholeFileOrItsStart) {
  dir.write("f", std::string_view("ab\0cd", 5));
  char* contents = nullptr;
  size_t size = 0;
  ASSERT_EQ(gen_read_file("f", &contents, &size), 0);
  const GenPtr<char> owner(contents);
  EXPECT_EQ(std::string_view(contents, size + 1), std::string_view("ab\0cd\0", 6));

  EXPECT_EQ(gen_read_file("missing", &contents, &size), -1);
  EXPECT_EQ(contents, nullptr);
  EXPECT_EQ(size, 0u);

  char start[8] = "-------";
  EXPECT_EQ(gen_read_file_into("f", start, 1), 1);
  EXPECT_STREQ(start, "a------");
  EXPECT_EQ(gen_read_file_into("f", start, 8), 5);
  EXPECT_EQ(gen_read_file_into("missing", start, 8), -1);
}

TEST_F(TextFile, ATextFileThatGivesNothingEndsTheProcess) {
  EXPECT_EQ(take(gen_read_text_file(dir.write("f", "text").c_str())), "text");
  dir.write("empty", "");
  const auto read = [&](const char* name) {
    const std::string path = dir.path(name);
    gen_read_text_file(path.c_str());
  };
  EXPECT_EXIT(read("empty"), testing::ExitedWithCode(1), HasSubstr("Cannot open file '"));
  EXPECT_EXIT(read("missing"), testing::ExitedWithCode(1), HasSubstr("missing'"));
}

TEST_F(TextFile, TheFirstLineFallsBackOnlyWhenThereIsNone) {
  dir.write("d/v", "one\r\ntwo\n");
  dir.write("d/blank", "\nx");
  dir.write("d/empty", "");
  EXPECT_EQ(take(gen_read_first_line_in("d", nullptr, "v", "none")), "one");
  EXPECT_EQ(take(gen_read_first_line_in(".", "d", "v", "none")), "one");
  EXPECT_EQ(take(gen_read_first_line_in("d/v", nullptr, nullptr, "none")), "one");
  EXPECT_EQ(take(gen_read_first_line_in("d", "blank", nullptr, "none")), "");
  EXPECT_EQ(take(gen_read_first_line_in("d", "empty", nullptr, "none")), "none");
  EXPECT_EQ(take(gen_read_first_line_in("d", "missing", nullptr, nullptr)), "<null>");
}

TEST_F(TextFile, SplitsIntoWordsThatCanAllBeReleased) {
  const AllocationTracker tracker;
  int count = -1;
  char** words = gen_read_words(dir.write("f", "  ab\tc\xe9\n").c_str(), &count);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(words[0], "ab");
  EXPECT_STREQ(words[1], "c\xe9");
  EXPECT_EQ(words[2], nullptr);
  gen_free_words(words, count);
  EXPECT_EQ(tracker.liveBlocks(), 0u);

  EXPECT_EQ(gen_read_words("missing", &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(gen_split_words("", nullptr), nullptr);
}

TEST_F(TextFile, AppendsAndCopiesToAStream) {
  const std::string large(20000, 'x');
  EXPECT_EQ(gen_file_appendf("f", "%s", large.c_str()), 0);
  EXPECT_EQ(gen_file_appendf("f", "=%d", 7), 0);
  EXPECT_EQ(gen_file_appendf("no/f", "x"), -1);

  const ScopedStream copy(gen_fopen("copy", "wb"));
  EXPECT_EQ(gen_copy_file_to_stream("f", copy.get()), 0);
  EXPECT_EQ(dir.read("copy"), large + "=7");
  EXPECT_EQ(gen_copy_file_to_stream("missing", copy.get()), -1);
  EXPECT_EQ(gen_copy_file_to_stream("f", streamOf("only for reading").get()), -1);
}

#ifdef _WIN32
TEST_F(TextFile, TextModeConvertsLineEnds) {
  gen_file_appendf("f", "a\nb\n");
  EXPECT_EQ(dir.read("f"), "a\r\nb\r\n");
  EXPECT_EQ(take(gen_read_text_file_t("f")), "a\nb\n");
  EXPECT_EQ(gen_copy_text_file_to_stream("f", ScopedStream(gen_fopen("copy", "wb")).get()), 0);
  EXPECT_EQ(dir.read("copy"), "a\nb\n");
}
#endif

}  // namespace
