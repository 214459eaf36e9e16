#include "system/switches/gen_switch.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <span>

#include "core/memory.h"
#include "sam3flash/sam3flash.h"
#include "support/child_process.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"
#include "support/texts.h"
#include "system/platform/environment.h"
#include "system/platform/own_module.h"
#include "system/switches/gen_switch_args.h"
#include "system/switches/gen_switch_registry.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::ExitedWithCode;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using Lines = std::vector<std::string>;

namespace {

DEFINE_GSWITCH(Gamma, true);

// Gives the arguments that are left.
Lines initialise(Lines arguments = {}) {
  std::vector<char*> argv = argvOf(arguments);
  int argc = static_cast<int>(arguments.size());
  gen_switch_init_args(&argc, argv.data());
  return {argv.begin(), argv.begin() + argc};
}

// Runs a copy of the probe, beside which a test may put a switch file.
class SwitchSources : public testing::Test {
 protected:
  SwitchSources() { std::filesystem::copy_file(builtFile("switch_probe.exe"), dir.path("probe.exe")); }

  Lines probe(Lines arguments = {}) {
    arguments.insert(arguments.begin(), dir.path("probe.exe"));
    return ChildProcess(arguments).finish();
  }

  TempDir dir;
};

}  // namespace

TEST_F(SwitchSources, EachOverridesThoseBeforeIt) {
  EXPECT_THAT(probe(), ElementsAre("Alpha=1 Compiled In", "Beta=0 Compiled In"));

  gen_setenv("QEL_GSW_Alpha", "0");
  gen_setenv("QEL_GSW_Beta", "1");
  EXPECT_THAT(probe(), ElementsAre("Alpha=0 Environment Variable", "Beta=1 Environment Variable"));

  dir.write("probe.gsw", "alpha 1\r\nBeta 0\nBETA\t001 ");
  EXPECT_THAT(probe(), ElementsAre("Alpha=1 GSW File", "Beta=1 GSW File"));

  EXPECT_THAT(probe({"-QELZalpha", "-QELXBeta", "-QELArgZBeta"}),
              ElementsAre("Alpha=0 Command Line", "Beta=0 Command Line Arg"));
}

TEST_F(SwitchSources, AModulePathThatTheCodePageCannotHoldIsNotTakenForALookAlike) {
  // Beside the look-alike of the probe's path, x\y\probe.exe, lies another switch file.
  const std::filesystem::path folder = dir.widePath(kLikeXThenY);
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(builtFile("switch_probe.exe"), folder / "probe.exe");
  dir.write("x/y/probe.gsw", "Alpha 0\n");

  // The system finds the program in the current directory, and gives its path in its own characters.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const Lines output = ChildProcess({"probe.exe"}).finish();
  std::filesystem::current_path(before);
  EXPECT_THAT(output, ElementsAre(refusalOf(dir.path("x?y/probe.exe"), 1252),
                                  HasSubstr("Unable to determine module filename."), "Alpha=1 Compiled In",
                                  "Beta=0 Compiled In"));
}

TEST_F(SwitchSources, OneThatChangesNothingLeavesNoTrace) {
  dir.write("probe.gsw", "Alpha 1\n");
  gen_setenv("QEL_GSW_Alpha", "1");
  for (const char* ignored : {"true", "01", "1 "}) {
    gen_setenv("QEL_GSW_Beta", ignored);
    EXPECT_THAT(probe({"-QELXAlpha"}), ElementsAre("Alpha=1 Compiled In", "Beta=0 Compiled In")) << ignored;
  }
}

TEST_F(SwitchSources, BadLinesOfTheFileAreReportedAndSkipped) {
  const std::string longName(5000, 'n');
  dir.write(
      "probe.gsw",
      "   # comment\n\nAlpha\nAlpha x\nAlpha 2\nAlpha 4294967296\nAlpha 0 # off\nAlpha +0\nAlph\xe4 0\n" +
          longName + " 1\n  Beta 1\n");
  EXPECT_THAT(probe(), ElementsAre(EndsWith("Invalid switch format on line 3: Alpha"),
                                   EndsWith("Invalid switch value format on line 4 for switch Alpha"),
                                   EndsWith("Invalid switch value 2 on line 5 for switch Alpha"),
                                   EndsWith("Invalid switch value 2147483647 on line 6 for switch Alpha"),
                                   EndsWith("Trailing garbage after switch on line 7 for switch Alpha"),
                                   EndsWith("Trailing garbage after switch on line 8 for switch Alpha"),
                                   EndsWith("Invalid switch format on line 9: Alph\xe4 0"),
                                   EndsWith("Unknown switch specified in .gsw file: " + longName),
                                   "Alpha=1 Compiled In", "Beta=1 GSW File"));
}

TEST_F(SwitchSources, ArgumentsAreRemovedUpToTheDoubleDash) {
  EXPECT_THAT(
      probe({"-QELZAlpha", "-QELArgXOther", "x", "--", "-QELXBeta"}),
      ElementsAre("Alpha=0 Command Line", "Beta=0 Compiled In", "left x", "left --", "left -QELXBeta"));
}

TEST_F(SwitchSources, AChildInheritsWhatWasRecorded) {
  initialise({"-QELArgZAlpha"});
  EXPECT_TRUE(gen_switch_set_by_name("Beta", true, true));
  EXPECT_THAT(probe(), ElementsAre("Alpha=0 Environment Variable", "Beta=1 Environment Variable"));
}

TEST(Switches, UnknownNamesAreRecordedAndEmptyOnesAreNot) {
  MessageCapture messages;
  EXPECT_THAT(initialise({"prog", "-QELX", "-QELXNope", "-QELArgZQuiet", "-QELZGamma", "-QEL"}),
              ElementsAre("prog", "-QEL"));
  EXPECT_THAT(messages.texts, ElementsAre("No QEL XSwitch name specified, ignoring argument.\n",
                                          "No QEL switch found for Nope, ignoring\n"));
  EXPECT_THAT(gen_switch_get_recorded_args(), ElementsAre("-QELArgXNope", "-QELArgZQuiet", "-QELArgZGamma"));

  char program[] = "prog", argument[] = "a";
  char* old[] = {program, argument};
  char** argv = old;
  int argc = 2;
  ASSERT_EQ(gen_switch_add_recorded_args(&argc, &argv, false), 5);
  EXPECT_THAT(Lines(argv, argv + argc),
              ElementsAre("prog", "-QELArgXNope", "-QELArgZQuiet", "-QELArgZGamma", "a"));
  EXPECT_EQ(argv[argc], nullptr);
}

TEST(Switches, TheFirstInitialisationWinsAndLeavesTheHostsVectorAlone) {
  char ignored[] = "-QELXSampleGSwitch", off[] = "-QELArgZGamma";
  char* argv[] = {ignored, nullptr, off};
  GSwitch_SORegistrationCallback(nullptr, 3, argv);
  EXPECT_THAT(argv, ElementsAre(ignored, nullptr, off));
  EXPECT_FALSE(gen_switch_lookup("SampleGSwitch")->value);

  GSwitch_SORegistrationCallback("host", 0, nullptr);
  EXPECT_THAT(initialise({"-QELXGamma"}), ElementsAre("-QELXGamma"));
  EXPECT_FALSE(gen_switch_value(&Gamma));
}

TEST(Switches, AChangeAtRunTimeComesLastAndWarnsOfEarlierReads) {
  MessageCapture messages;
  EXPECT_TRUE(gen_switch_value(&Gamma));
  initialise({"-QELZGamma"});
  EXPECT_FALSE(gen_switch_value(&Gamma));

  gen_switch_set(&Gamma, true);
  EXPECT_TRUE(gen_switch_value(&Gamma));
  EXPECT_STREQ(gen_switch_source_name(&Gamma), "Runtime");
  EXPECT_THAT(messages.texts,
              ElementsAre("Attempting to modify switch Gamma that was used before being initialized.\n",
                          "Changing switch Gamma which has been used in the past.\n"));
  EXPECT_THAT(gen_switch_get_recorded_args(), ElementsAre("-QELArgZGamma"));
}

TEST(Switches, AChangeByNameNeedsInitialisationAndAKnownName) {
  MessageCapture messages;
  EXPECT_FALSE(gen_switch_set_by_name("Gamma", false, true));
  initialise();
  EXPECT_TRUE(gen_switch_value(&Gamma));
  EXPECT_FALSE(gen_switch_set_by_name("", false, true));
  EXPECT_FALSE(gen_switch_set_by_name("Nope", false, false));
  EXPECT_TRUE(gen_switch_set_by_name("gamma", true, false));
  EXPECT_TRUE(gen_switch_set_by_name("gamma", false, false));

  EXPECT_FALSE(gen_switch_value(&Gamma));
  EXPECT_THAT(gen_switch_get_recorded_args(), ElementsAre("-QELArgXgamma", "-QELArgZgamma"));
  EXPECT_THAT(messages.texts,
              ElementsAre("Attempted to modify switch by name before initialization is done.\n",
                          "Unknown switch name Nope, ignoring.\n",
                          "Changing switch Gamma which has been used in the past.\n"));
}

TEST(Switches, RecordsOfOneDefinitionShareTheirValue) {
  MessageCapture messages;
  GSwitch first{.name = "Twin", .value = true, .file = "src/a.h", .line = 3};
  GSwitch second{.name = "TWIN", .value = true, .file = "SRC\\A.H", .line = 3};
  gen_switch_set(&first, false);
  EXPECT_FALSE(gen_switch_value(&second));
  EXPECT_STREQ(gen_switch_source_name(&second), "Runtime");
  EXPECT_THAT(messages.texts, IsEmpty());
}

TEST(Switches, ARecordThatComesTooLateReadsAsTrue) {
  initialise();
  MessageCapture messages;
  GSwitch late{.name = "Late"};
  gen_switch_set(&late, false);
  EXPECT_TRUE(gen_switch_value(&late));
  EXPECT_THAT(
      messages.texts,
      ElementsAre("Unregistered switch Late is being modified after switch initialization is complete.\n",
                  "Unregistered switch Late is being used after switch initialization is complete.\n"));
}

TEST(Switches, AllAreListedInTheOrderOfTheirBuckets) {
  // "b" hashes to 98 and "a" to 97; "d7" and "c\" both hash to 3755.
  GSwitch records[] = {{.name = "d7"}, {.name = "b"}, {.name = "c\\"}, {.name = "a"}};
  for (GSwitch& record : records) gen_switch_register(&record);
  int count = 0;
  GSwitch** all = nullptr;
  gen_switch_get_all(&count, &all);
  const GenPtr<GSwitch*> owner(all);

  Lines names;
  for (const GSwitch* gsw : std::span(all, count)) names.push_back(gsw->name);
  EXPECT_THAT(names, IsSupersetOf({"Gamma", "SampleGSwitch"}));
  std::erase_if(names, [](const std::string& name) { return name.size() > 2; });
  EXPECT_THAT(names, ElementsAre("a", "b", "d7", "c\\"));
}

TEST(SwitchesDeathTest, ASecondDefinitionOrALateRegistrationEndsTheProcess) {
  GSwitch first{.name = "Twice", .file = "a.cpp", .line = 1};
  GSwitch otherLine{.name = "Twice", .file = "a.cpp", .line = 2};
  GSwitch otherFile{.name = "Twice", .file = "b.cpp", .line = 1};
  gen_switch_register(&first);
  EXPECT_EXIT(gen_switch_register(&otherLine), ExitedWithCode(1),
              HasSubstr("GSwitch Twice is defined on multiple lines of the same file: a.cpp#(2,1)"));
  EXPECT_EXIT(gen_switch_register(&otherFile), ExitedWithCode(1),
              HasSubstr("GSwitch Twice is defined in multiple files (b.cpp, a.cpp)"));
  initialise();
  EXPECT_EXIT(gen_switch_register(&otherFile), ExitedWithCode(1),
              HasSubstr("Switch Twice being registered after initialization is complete."));
}

TEST(OwnModule, FindsASectionOnlyByItsWholeName) {
  const void* record = &Gamma;
  EXPECT_LE(gen_find_image_section("gswitch", false), record);
  EXPECT_GT(gen_find_image_section("gswitch", true), record);
  for (const char* name : {"gswitc", "gswitch2", "gswitch-and-more", ""}) {
    EXPECT_EQ(gen_find_image_section(name, false), nullptr) << name;
  }
}
