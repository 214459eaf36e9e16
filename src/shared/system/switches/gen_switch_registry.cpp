#include "system/switches/gen_switch_registry.h"

#include <algorithm>
#include <map>
#include <span>
#include <string_view>
#include <utility>

#include "core/assertions.h"
#include "core/exit.h"
#include "core/memory.h"
#include "core/scoped.h"
#include "system/platform/environment.h"
#include "system/platform/own_module.h"
#include "system/switches/gen_switch_file.h"
#include "text/characters.h"
#include "text/compare.h"
#include "text/inspect.h"
#include "text/path_prefix.h"

namespace {

constexpr uint64_t kBucketCount = 8419;
constexpr uint64_t kHashFactor = 37;

struct gen_switch_entry {
  uint64_t key;
  GSwitch* gsw;
};

// A hash table that stores only the buckets in use: it maps their numbers to their entries, oldest first.
using gen_switch_db = std::multimap<uint64_t, gen_switch_entry>;

bool sectionRegistered = false;
bool initialised = false;

uint64_t gen_switch_hash(std::string_view name) {
  uint64_t hash = 0;
  for (const char c : name) hash = hash * kHashFactor + toLowerAscii(c);
  return hash;
}

GSwitch* gen_switch_find(const gen_switch_db& db, const char* name) {
  GEN_ASSERT(name);
  const uint64_t key = gen_switch_hash(name);
  for (auto [next, end] = db.equal_range(key % kBucketCount); next != end; ++next) {
    const gen_switch_entry& entry = next->second;
    if (entry.key == key && gen_strequal(entry.gsw->name, name)) return entry.gsw;
  }
  return nullptr;
}

void gen_switch_db_insert(gen_switch_db& db, GSwitch* gsw) {
  GEN_ASSERT(!gen_switch_find(db, gsw->name));
  const uint64_t key = gen_switch_hash(gsw->name);
  db.emplace(key % kBucketCount, gen_switch_entry{key, gsw});
}

bool gen_switch_same_file(const char* a, const char* b) {
  return std::ranges::equal(viewOf(a), viewOf(b), sameInPath);
}

// A definition in a header gives several records, all from one line.
void requireSameDefinition(const GSwitch& added, const GSwitch& first) {
  if (!gen_switch_same_file(added.file, first.file)) {
    gen_message_exit(kFailureExitCode, "Error: GSwitch %s is defined in multiple files (%s, %s)\n",
                     added.name, added.file, first.file);
  }
  if (added.line != first.line) {
    gen_message_exit(kFailureExitCode,
                     "Error: GSwitch %s is defined on multiple lines of the same file: %s#(%d,%d)\n",
                     added.name, first.file, added.line, first.line);
  }
}

void applyEnvironment(GSwitch* gsw) {
  const std::string_view value = gen_getenv(switchVariableName(gsw->name).c_str(), "");
  if (value == "0" || value == "1") changeSwitch(gsw, value == "1", gen_switch_source::Environment);
}

void applySwitchFile(GSwitch* gsw) {
  gen_switch_read_gsw().remove_if([gsw](const SwitchFileEntry& entry) {
    const bool matches = gen_strequal(entry.name.c_str(), gsw->name);
    if (matches) changeSwitch(gsw, entry.value, gen_switch_source::SwitchFile);
    return matches;
  });
}

}  // namespace

void gen_switch_register(GSwitch* gsw) {
  GEN_ASSERT(gsw);
  if (gsw->registered) return;
  if (initialised) {
    gen_message_exit(kFailureExitCode, "Switch %s being registered after initialization is complete.\n",
                     gsw->name);
  }
  gsw->registered = true;

  gen_switch_db& db = processWide<gen_switch_db>();
  if (GSwitch* first = gen_switch_find(db, gsw->name)) {
    requireSameDefinition(*gsw, *first);
    gsw->real_switch_ptr = first;
    return;
  }
  gen_switch_db_insert(db, gsw);
  gsw->real_switch_ptr = gsw;
  applyEnvironment(gsw);
  applySwitchFile(gsw);
}

void gen_switch_register_section() {
  if (std::exchange(sectionRegistered, true)) return;
  const std::span records(static_cast<GSwitch*>(gen_find_image_section(GSWITCH_SECTION, /*wantEnd=*/false)),
                          static_cast<GSwitch*>(gen_find_image_section(GSWITCH_SECTION, /*wantEnd=*/true)));
  for (GSwitch& gsw : records) gen_switch_register(&gsw);
}

bool switchesAreInitialised() { return initialised; }

void markSwitchesInitialised() { initialised = true; }

void changeSwitch(GSwitch* gsw, bool value, gen_switch_source source) {
  if (std::exchange(gsw->value, value) != value) gsw->source = source;
}

std::string switchVariableName(const char* name) { return std::string("QEL_GSW_") + name; }

GSwitch* gen_switch_lookup(const char* name) {
  gen_switch_register_section();
  return gen_switch_find(processWide<gen_switch_db>(), name);
}

void gen_switch_get_all(int* num_switches, GSwitch*** switches) {
  gen_switch_register_section();
  const gen_switch_db& db = processWide<gen_switch_db>();
  *num_switches += static_cast<int>(db.size());
  *switches = gen_alloc_array<GSwitch*>(*num_switches);
  int found = 0;
  for (const auto& [bucket, entry] : db) {
    GEN_ASSERT(found < *num_switches);
    (*switches)[found++] = entry.gsw->real_switch_ptr;
  }
  GEN_ASSERT(found == *num_switches);
}
