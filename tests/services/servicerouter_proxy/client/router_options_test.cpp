/*
 * Checks how the router's command line options are parsed, measured and removed from an argument
 * vector. Options makes the parser's state readable: parse() runs it over a list of words and
 * returns those left over, and settings() writes what has changed as one line of text. The tests
 * compare that line, the words left and the captured warnings. No log is opened on the way,
 * because openLog() is replaced.
 */
#include "servicerouter_proxy/client/router_options.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "argument_list.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "system/files/full_path.h"
#include "text/path.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using Words = std::vector<std::string>;

// Derives from the parser to reach its settings and to catch the name it would log to.
class Options : public RouterOptions {
 public:
  virtual ~Options() = default;

  // Returns the arguments that are left.
  Words parse(const Words& words) {
    // The list puts a word of its own in front, which is why the result begins at data() + 1.
    // Words "first", "-sr_zone", "z", "last" make a count of 5, and parsing brings it down to 3,
    // leaving "first" and "last".
    ArgumentList arguments(words);
    consistent = parseOptions(&arguments.count, arguments.data());
    // The shortened vector must still end in a null pointer, as argv does.
    EXPECT_EQ(arguments.data()[arguments.count], nullptr);
    return {arguments.data() + 1, arguments.data() + arguments.count};
  }

  // The settings that are not at their defaults.
  std::string settings() const {
    // The parts come in the fixed order below, not in the order of the options, so an expected
    // text has to follow this order.
    std::string all;
    // Puts a space before every part but the first and adds nothing for a setting that is not set.
    const auto flag = [&](bool set, const std::string& name) {
      all += set ? (all.empty() ? "" : " ") + name : "";
    };
    const auto text = [&](const GenPtr<char>& value, const std::string& name) {
      if (value) flag(true, name + "=" + value.get());
    };
    flag(isLaunchedByRouter(), "launched");
    text(_router_host, "host");
    flag(_router_port != 0, "port=" + std::to_string(_router_port));
    flag(_private, "private");
    flag(_new_router, "new");
    text(_zone, "zone");
    text(_discovery_dir, "dir");
    // Goes by the separate flag, so a cookie of 0 would be shown as well.
    flag(_has_client_start_cookie, "cookie=" + std::to_string(_client_start_cookie));
    flag(!_logName.empty(), "log=" + _logName);
    text(_router_log, "router_log");
    text(_router_internal_log, "internal_log");
    flag(_log_full_message, "full");
    text(_debug_plugin, "debug");
    flag(_stop_debug, "stop");
    text(_debugger, "debugger");
    text(_debugger_opts, "opts");
    // The brackets make empty entries visible: "a  b\t" splits at each blank and gives <a> <> <b>
    // <>.
    for (const char* entry : _debug_format.elements()) flag(true, std::string("<") + entry + ">");
    flag(_debug_startup, "startup");
    text(_startup_debugger, "own_debugger");
    text(_startup_debugger_opts, "own_opts");
    return all;
  }

  // The result of the last parse(): false once options were given that have no meaning together.
  bool consistent = false;

 private:
  // Only keeps the name, so that a case such as "-sr_log -" touches no stream or file.
  void openLog(const char* name) override { _logName = name; }

  std::string _logName;
};

// Each case gives an option with its value, the settings it leads to and, in before, words that
// the same object parses first. These show that the later option wins: -sr_reuse undoes -sr_new,
// and the port "junk" turns an earlier 5 into 0. Numbers may be hexadecimal or octal, so "0x10" is
// 16 and "010" is 8. The word after -sr_zone is its value even when it looks like an option.
TEST(RouterOptions, EachHasItsEffectAndItsWidthAndLeavesTheVector) {
  const MessageCapture warnings;
  // File names are made absolute, so the relative "f" must end up as this path.
  const std::string file = take(gen_path_join(gen_getcwd(), "f"));
  const struct {
    Words option;
    std::string settings;
    Words before = {};
  } cases[] = {
      {{"-connect_servicerouter", "0x10"}, "launched port=16"},
      {{"-sr_connect_servicerouter_host", "pc"}, "launched host=pc"},
      {{"-sr_connect_servicerouter_port", "junk"}, "launched", {"-connect_servicerouter", "5"}},
      {{"-sr_log", "-"}, "log=-"},
      {{"-sr_log_router", "f"}, "private router_log=" + file},
      {{"-sr_log_all", file}, "private router_log=" + file},
      {{"-sr_log_full_message"}, "full"},
      {{"-sr_log_router_internal", "f"}, "private internal_log=" + file},
      {{"-sr_zone", "-sr_new"}, "zone=-sr_new", {"-sr_zone", "old"}},
      {{"-sr_client_start_cookie", "010"}, "cookie=8"},
      {{"-sr_shared"}, "", {"-sr_private"}},
      {{"-sr_private"}, "private"},
      {{"-sr_reuse"}, "", {"-sr_new"}},
      {{"-sr_new"}, "new"},
      {{"-sr_debug", "p"}, "private debug=p"},
      {{"-sr_stop_debug", "p"}, "debug=p stop"},
      {{"-sr_debugger", "d"}, "debugger=d"},
      {{"-sr_debugger_opts", "o"}, "opts=o"},
      {{"-sr_debug_startup"}, "startup"},
      {{"-sr_debug_debugger", "d"}, "own_debugger=d"},
      {{"-sr_debug_debugger_opts", "o"}, "own_opts=o"},
      {{"-sr_dir", "f"}, "dir=" + file},
      {{"-sr_debug_format", "a  b\t"}, "<a> <> <b> <>", {"-sr_debug_format", "old"}},
  };
  for (const auto& [option, settings, before] : cases) {
    SCOPED_TRACE(option[0]);
    Words words = {"first"};
    words.insert(words.end(), option.begin(), option.end());
    words.push_back("last");
    Options options;
    options.parse(before);
    EXPECT_THAT(options.parse(words), ElementsAre("first", "last"));
    EXPECT_EQ(options.settings(), settings);

    ArgumentList arguments(words);
    int width = 0;
    // The option stands at index 2, after the list's own word and "first". Its width counts the
    // option and its value: 2 for -sr_zone, 1 for -sr_new.
    EXPECT_TRUE(serviceRouterOptionWidth(arguments.count, arguments.data(), 2, &width));
    EXPECT_EQ(width, std::ssize(option));
    EXPECT_EQ(hasConnectServiceRouterOption(arguments.count, arguments.data()),
              settings.starts_with("launched"));

    // Now the option is the last word. One that needs a value is then not recognized and stays in
    // the vector, and the same holds for -sr_log_full_message although it takes no value.
    const bool mayBeLast = option.size() == 1 && option[0] != "-sr_log_full_message";
    EXPECT_EQ(Options().parse({option[0]}).empty(), mayBeLast);
    // A count of 3 ends the vector right after the option, though its value still lies behind it
    // in memory. The value must not be read.
    EXPECT_EQ(serviceRouterOptionWidth(3, arguments.data(), 2, &width), mayBeLast);
    EXPECT_FALSE(hasConnectServiceRouterOption(3, arguments.data()));
  }
}

// The indices are, in turn, before the vector, at a word that merely begins like an option, at a
// null entry, and at a real option that lies past the count of 3.
TEST(RouterOptions, NothingOutsideTheVectorIsAnOption) {
  const char* argv[] = {"-sr_new", "-sr_newer", nullptr, "-sr_new"};
  int width = 0;
  for (const int index : {-1, 1, 2, 3}) EXPECT_FALSE(serviceRouterOptionWidth(3, argv, index, &width));
  EXPECT_FALSE(serviceRouterOptionWidth(3, nullptr, 0, &width));
  EXPECT_TRUE(Options().parseOptions(nullptr, nullptr));
}

// "-sr_log a" settles the kind, and every later logging option is refused, even a second -sr_log.
// The refused ones still leave the vector with their values, and "private" shows that
// -sr_log_router and -sr_log_all keep that side effect.
TEST(RouterOptions, OnlyTheFirstKindOfLoggingCounts) {
  const MessageCapture warnings;
  Options options;
  EXPECT_THAT(options.parse({"-sr_log", "a", "-sr_log_router", "b", "-sr_log_all", "c", "-sr_log", "d"}),
              IsEmpty());
  EXPECT_EQ(options.settings(), "private log=a");
  const std::string start = "Not legal to specify multiple types of servicerouter logging. Ignoring ";
  EXPECT_THAT(warnings.texts,
              ElementsAre(start + "-sr_log_router\n", start + "-sr_log_all\n", start + "-sr_log\n"));
}

// Each case pairs the words with the warnings they must cause, and parsing counts as consistent
// exactly when there are none. The warnings have an order of their own: -sr_debugger is named
// first although -sr_debugger_opts was passed first.
TEST(RouterOptions, DebuggingOptionsNeedTheirCounterparts) {
  const std::pair<Words, Words> cases[] = {
      {{"-sr_debug", "p", "-sr_debugger", "d", "-sr_debugger_opts", "o"}, {}},
      {{"-sr_debug_startup", "-sr_debug_debugger", "d", "-sr_debug_debugger_opts", "o"}, {}},
      {{"-sr_debugger_opts", "o", "-sr_debugger", "d"},
       {"Must specify -sr_debug for -sr_debugger to have meaning.",
        "Must specify -sr_debug for -sr_debugger_opts to have meaning."}},
      {{"-sr_debug_startup", "-sr_debug_debugger", "d"},
       {"Must specify both -sr_debug_debugger and -sr_debug_debugger_opts when -sr_debug_startup is "
        "passed."}},
      {{"-sr_debug_debugger_opts", "o"},
       {"Must specify -sr_debug_startup with -sr_debug_debugger and -sr_debug_debugger_opts."}},
  };
  for (const auto& [words, expected] : cases) {
    // A new capture for each case keeps its warnings apart from those of the case before.
    const MessageCapture warnings;
    Options options;
    options.parse(words);
    EXPECT_THAT(warnings.texts, ElementsAreArray(expected));
    EXPECT_EQ(options.consistent, expected.empty());
  }
}

}  // namespace
