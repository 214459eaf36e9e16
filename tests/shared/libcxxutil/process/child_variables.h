// Variables given to the child program on each road that takes them, and what it holds of them.
#pragma once

#include <gmock/gmock.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "libcxxutil/containers/string_list.h"
#include "libcxxutil/process/pipe_stream.h"
#include "libcxxutil/process/spawn.h"
#include "libcxxutil/process/spawn_piped.h"
#include "libcxxutil/process/ut_command.h"
#include "shared/libcxxutil/process/child.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "system/streams/scoped_handles.h"

struct Variable {
  std::string name;
  std::string value;
};

inline void PrintTo(const Variable& variable, std::ostream* out) {
  *out << testing::PrintToString(variable.name) << "=" << testing::PrintToString(variable.value);
}

// UTCommand::addEnv and SpawnOptions put the variables in front of the inherited ones; ut_spawnv and
// ut_create_process take a block that is all the child gets.
enum class VariableRoad { AddEnv, Options, SpawnvBlock, CreateProcessBlock };
constexpr VariableRoad kAddingRoads[] = {VariableRoad::AddEnv, VariableRoad::Options};
constexpr VariableRoad kEveryVariableRoad[] = {VariableRoad::AddEnv, VariableRoad::Options,
                                               VariableRoad::SpawnvBlock, VariableRoad::CreateProcessBlock};

inline std::string utf8Text(std::wstring_view wide) {
  std::string text(4 * wide.size(), '\0');
  text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                  static_cast<int>(text.size()), nullptr, nullptr));
  return text;
}

// A text that the child program printed in UTF-8, written back in the code page; nothing where the page
// lacks one of its characters.
inline std::optional<std::string> inCodePage(const std::string& utf8) {
  if (GetACP() == CP_UTF8) return utf8;
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  std::string text(2 * wide.size(), '\0');
  BOOL lacked = FALSE;
  text.resize(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                  text.data(), static_cast<int>(text.size()), nullptr, &lacked));
  return lacked ? std::nullopt : std::optional(text);
}

// Each variable of this process, as the child program prints its own.
inline std::vector<std::string> ownVariables() {
  const std::unique_ptr<wchar_t, decltype(&FreeEnvironmentStringsW)> block(GetEnvironmentStringsW(),
                                                                           FreeEnvironmentStringsW);
  std::vector<std::string> variables;
  for (const wchar_t* entry = block.get(); *entry; entry += std::wcslen(entry) + 1) {
    variables.push_back(utf8Text(entry));
  }
  return variables;
}

// What the child program printed of its variables, one a line; nothing when the road started no child.
inline std::optional<std::vector<std::string>> variablesThrough(VariableRoad road,
                                                                const std::vector<Variable>& variables) {
  const std::string program = childPath();
  const char* const argv[] = {program.c_str(), "vars", nullptr};
  std::string printed;
  if (road == VariableRoad::AddEnv) {
    UTCommand command(argv, -1);
    for (const Variable& variable : variables) command.addEnv(variable.name.c_str(), variable.value.c_str());
    command.setCollectStdout(true);
    if (!command.execute()) return std::nullopt;
    EXPECT_TRUE(command.wait(kPatienceMs));
    printed = take(command.copyStdout());
  } else {
    std::unique_ptr<UTPipeStream> output;
    ProcessHandle child = kNoProcess;
    if (road == VariableRoad::Options) {
      StringList names;
      StringList values;
      for (const Variable& variable : variables) {
        names.append(variable.name.c_str());
        values.append(variable.value.c_str());
      }
      const SpawnOptions options{.stdoutPipe = &output, .envNames = &names, .envValues = &values};
      if (!ut_spawn_process_argv(argv, &child, options)) return std::nullopt;
    } else {
      std::string block;
      for (const Variable& variable : variables) block += variable.name + "=" + variable.value + '\0';
      block += '\0';
      ScopedHandle writeEnd;
      ScopedHandle readEnd;
      EXPECT_TRUE(ut_create_pipe_pair(&writeEnd, &readEnd));
      output = std::make_unique<UTPipeStream>(readEnd.release(), false);
      const ScopedHandle childEnd = inheritableCopy(writeEnd.get());
      writeEnd.reset();
      const StandardHandles handles{nullptr, childEnd.get(), nullptr};
      const bool started = road == VariableRoad::SpawnvBlock
                               ? ut_spawnv(program.c_str(), argv, nullptr, &child, handles, 0, block.c_str())
                               : ut_create_process(program.c_str(), ("\"" + program + "\" vars").c_str(),
                                                   nullptr, &child, handles, 0, block.c_str());
      if (!started) return std::nullopt;
    }
    EXPECT_EQ(exitCodeOf(child), 0);
    printed = readToEnd(*output);
  }
  std::vector<std::string> lines;
  for (size_t start = 0, end = 0; (end = printed.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(printed.substr(start, end - start));
  }
  return lines;
}

// Gives `variables` to the child program through `road`, and returns whether it started. Then the child
// holds these first, each with the bytes given, and behind them those of this process on an adding road, or
// some of them on the others: Wine moves its own variables behind the others, and adds them to a block. A
// road that refuses starts nothing.
inline bool giveVariables(VariableRoad road, const std::vector<Variable>& variables) {
  std::vector<std::string> inherited = ownVariables();
  const SpawnedProcess before = ut_last_spawned();
  const std::optional<std::vector<std::string>> held = variablesThrough(road, variables);
  if (!held) {
    const SpawnedProcess after = ut_last_spawned();
    EXPECT_TRUE(after.handle == before.handle && after.processId == before.processId &&
                after.threadId == before.threadId)
        << "a child started";
    return false;
  }
  std::vector<std::string> given;
  std::vector<std::string> got;
  for (size_t i = 0; i < variables.size(); ++i) {
    given.push_back(variables[i].name + "=" + variables[i].value);
    got.push_back(i < held->size() ? inCodePage((*held)[i]).value_or("<lacks a character>") : "<missing>");
  }
  EXPECT_EQ(got, given);
  std::vector<std::string> rest(held->begin() + std::min(variables.size(), held->size()), held->end());
  std::ranges::sort(rest);
  std::ranges::sort(inherited);
  if (road == VariableRoad::AddEnv || road == VariableRoad::Options) {
    EXPECT_EQ(rest, inherited);
  } else {
    EXPECT_TRUE(std::ranges::includes(inherited, rest)) << testing::PrintToString(rest);
  }
  return true;
}

// Gives each variable of `refusals`, behind one that the child can receive, to it on every road. None may
// start it, and each must report the refusal that goes with the variable.
inline void expectEachRefused(std::span<const std::pair<Variable, std::string>> refusals) {
  for (const auto& [variable, refusal] : refusals) {
    for (const VariableRoad road : kEveryVariableRoad) {
      const MessageCapture messages;
      EXPECT_FALSE(giveVariables(road, {{"FIRST", "1"}, variable})) << testing::PrintToString(variable);
      EXPECT_THAT(messages.texts, testing::ElementsAre(refusal));
    }
  }
}

// A variable with a broken character of the code page in its "name" or its "value".
struct BrokenVariable {
  Variable variable;
  const char* part;
};

// Each of `broken` is refused as expectEachRefused says, with the message that names the part, the variable
// and `character`, the code page's kind of character ("two-byte", "UTF-8"); `whole` arrives on every road.
inline void expectBrokenRefusedAndWholeArriving(std::string_view character,
                                                std::span<const BrokenVariable> broken,
                                                const std::vector<Variable>& whole) {
  std::vector<std::pair<Variable, std::string>> refusals;
  for (const auto& [variable, part] : broken) {
    refusals.emplace_back(variable, std::string("The ") + part + " of the variable " + variable.name +
                                        " holds a broken " + std::string(character) +
                                        " character, which no program can receive");
  }
  expectEachRefused(refusals);
  for (const VariableRoad road : kEveryVariableRoad) EXPECT_TRUE(giveVariables(road, whole));
}

// Every variable but one that begins with a '=' has its name up to the first '='.
inline bool aVariableMayBeNamed(const std::string& name) {
  return !name.empty() && name.find('=', 1) == std::string::npos;
}

// What two texts must do together.
inline Outcome both(Outcome first, Outcome second) {
  if (first == Outcome::BeRefused || second == Outcome::BeRefused) return Outcome::BeRefused;
  return first == Outcome::Arrive ? second : first;
}

// Sends `rounds` of one to three variables, their names and values of up to four `pieces` drawn at random,
// through the adding roads in turn. `wholeness` tells whether the child must receive a text whole, or be
// refused it, or may be either; a name that no variable can have must be refused. A refusal names a variable
// of the round, the first that must be refused when none before it may be.
struct RoundCounts {
  int arrived = 0;
  int wholeOnly = 0;  // rounds of texts that must arrive
};

inline RoundCounts sendRandomVariables(int rounds, std::span<const std::string> pieces,
                                       const std::function<Outcome(const std::string&)>& wholeness) {
  std::mt19937 random(20261231);
  const auto text = [&] {
    std::string drawn;
    for (int count = random() % 5; count > 0; --count) drawn += pieces[random() % pieces.size()];
    return drawn;
  };
  RoundCounts counts;
  for (int round = 0; round < rounds; ++round) {
    std::vector<Variable> variables(1 + random() % 3);
    for (Variable& variable : variables) variable = {text(), text()};
    Outcome outcome = Outcome::Arrive;
    const Variable* reported = nullptr;
    for (const Variable& variable : variables) {
      const Outcome name = aVariableMayBeNamed(variable.name) ? wholeness(variable.name) : Outcome::BeRefused;
      const Outcome own = both(name, wholeness(variable.value));
      if (own == Outcome::BeRefused && outcome == Outcome::Arrive) reported = &variable;
      outcome = both(outcome, own);
    }
    SCOPED_TRACE(testing::PrintToString(variables));
    const MessageCapture messages;
    const bool started = giveVariables(kAddingRoads[round % std::size(kAddingRoads)], variables);
    counts.arrived += started;
    counts.wholeOnly += outcome == Outcome::Arrive;
    if (started) {
      EXPECT_NE(outcome, Outcome::BeRefused);
      EXPECT_THAT(messages.texts, testing::IsEmpty());
      continue;
    }
    EXPECT_NE(outcome, Outcome::Arrive);
    EXPECT_EQ(messages.texts.size(), 1u);
    if (messages.texts.empty()) continue;
    if (reported) {
      EXPECT_THAT(messages.texts[0], testing::HasSubstr(reported->name));
    } else {
      EXPECT_TRUE(std::ranges::any_of(variables, [&](const Variable& variable) {
        return messages.texts[0].find(variable.name) != std::string::npos;
      })) << messages.texts[0];
    }
  }
  return counts;
}
