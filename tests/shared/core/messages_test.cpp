#include "core/messages.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <string>

#include "support/event_log_host.h"
#include "support/message_capture.h"

using testing::ElementsAre;

namespace {

constexpr const char* kNoSeverity = "DOMESSAGE Unknown Code";

class Messages : public testing::Test {
 protected:
  Messages() { gen_set_progname("prog"); }
  ~Messages() override { gen_set_progname(nullptr); }

  // Issues a message and returns what reached the standard error stream.
  static std::string issue(int error, uint32_t code, const char* format, ...) {
    testing::internal::CaptureStderr();
    va_list args;
    va_start(args, format);
    errno = error;
    gen_domessage(code, format, args);
    va_end(args);
    std::string printed = testing::internal::GetCapturedStderr();
    std::erase(printed, '\r');
    return printed;
  }

  EventLogHost host;
};

}  // namespace

TEST_F(Messages, ReachTheErrorStreamAndTheEventLog) {
  const struct {
    uint32_t code;
    int error;
    const char* format;
    const char* printed;
    const char* channel;
    const char* logged;
  } cases[] = {
      {3, 0, "open '%s'", "prog: error: open 'x'\n", "error", "prog: error: open 'x'"},
      {4, ENOENT, "a\n", "prog: warning: a\n", "warning", "prog: warning: a\n"},
      {5, 0, "", "prog: info: \n", "info", "prog: info: "},
      {1, 0, nullptr, "prog: disaster: ", "disaster", "prog: disaster: "},
      {0, 0, "a", "prog: a\n", kNoSeverity, "prog: a"},
      {6, 0, "a", "a\n", kNoSeverity, "a"},
      {9, 0, "a", "prog: a\n", kNoSeverity, "prog: a"},
      {102, 0, "a", "prog: fatal: a\n", "fatal", "prog: fatal: a"},
      {102, ENOENT, "a", "prog: fatal: a: No such file or directory\n", "fatal",
       "prog: fatal: a: No such file or directory"},
  };
  for (const auto& c : cases) {
    host.clear();
    EXPECT_EQ(issue(c.error, c.code, c.format, "x"), c.printed);
    EXPECT_THAT(host.messages(c.channel), ElementsAre(c.logged));
  }
}

TEST_F(Messages, AreCountedByCode) {
  std::fill_n(gen_error_count, kMessageCodeCount, gen_error_total = 0);
  for (const uint32_t code : {0, 2, 102, 4, 6, 9, 107}) issue(0, code, "a");
  EXPECT_THAT(gen_error_count, ElementsAre(1, 0, 2, 0, 1, 0, 1));
  EXPECT_EQ(gen_error_total, 3);
}

TEST_F(Messages, HaveAnAlternateSetOfSeverityWords) {
  const ScopedValue alternate(gen_use_lorvane_prefixes, true);
  EXPECT_EQ(issue(0, kMessageFatal, "a"), "prog: ERROR: FATAL: a\n");
  EXPECT_EQ(issue(0, kMessageBare, "a"), "prog: ERROR: a\n");
}

TEST_F(Messages, AreCutOnlyInTheEventLog) {
  const std::string text(5000, 'a');
  const std::string line = "prog: error: " + text;
  EXPECT_EQ(issue(0, kMessageError, "%s", text.c_str()), line + "\n");
  EXPECT_THAT(host.messages("error"), ElementsAre(line.substr(0, 4095)));
}

TEST_F(Messages, GoThroughTheHookWithTheirCode) {
  MessageCapture capture;
  for (const auto report : {gen_error, gen_warning, gen_info, gen_message, gen_perror}) report("%d", 1);
  EXPECT_THAT(capture.codes, ElementsAre(3, 4, 5, 6, 102));
  EXPECT_THAT(capture.texts, testing::Each("1"));
}
