// How the reader gets its lines: files, includes and directives.
#include <cstring>

#include "libcxxutil/attributes/pp_lexing.h"
#include "libcxxutil/attributes/pp_reader.h"
#include "system/files/directory.h"
#include "system/files/full_path.h"
#include "system/streams/checked_io.h"
#include "system/streams/scoped_handles.h"
#include "text/compare.h"
#include "text/path.h"
#include "text/path_components.h"
#include "text/sort.h"

namespace {

// Stops once it has more than a file may hold, since a device may never end. Nothing after a failure.
std::optional<std::string> readFile(const ParserHooks* hooks, const char* path) {
  const ScopedStream stream(ParserHooks::openFile(hooks, path, "rt"));
  if (!stream) return std::nullopt;
  std::string content;
  char block[kFileBlockBytes];
  while (content.size() <= kMaxAttrFileBytes) {
    const size_t count = std::fread(block, 1, sizeof block, stream.get());
    if (count == 0) break;
    content.append(block, count);
  }
  if (std::ferror(stream.get())) return std::nullopt;
  return content;
}

bool endsWithInAnyCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         gen_strnequal(name.data() + name.size() - ending.size(), ending.data(), ending.size());
}

}  // namespace

bool simple_pp_reader::open(const char* path) {
  if (!path || !_name.isNull() || !push_file(path, /*quiet=*/true)) return false;
  _name = path;
  return true;
}

bool simple_pp_reader::push_file(const char* path, bool quiet) {
  if (_frames.size() >= kMaxAttrNesting) {
    error("includes nested too deeply at \"%s\"", path);
    return false;
  }
  std::optional<std::string> content = readFile(_hooks, path);
  if (!content) {
    if (!quiet) error("could not open \"%s\" ", path);
    return false;
  }
  if (content->size() > kMaxAttrFileBytes) {
    error("\"%s\" is too large", path);
    return false;
  }
  _preprocessor->budget().accountForFile(*content);
  if (!spend(0)) return false;

  _files.append(path);
  _frames.push_back(
      {.path = path, .dir = GenPtr<char>(gen_path_dirname(path)), .content = std::move(*content)});
  define_directory_macro();
  return true;
}

// Leaves the innermost file for the next one of its list, or for the one that included it.
void simple_pp_reader::pop_file() {
  if (!_frames.back().pendingFiles) _frames.pop_back();
  if (_frames.empty()) return;

  if (std::optional<StringList>& pending = _frames.back().pendingFiles) {
    if (!pending->empty()) {
      const UTString path = pending->head()->text;
      pending->popFront();
      if (!push_file(path.chars(), /*quiet=*/false)) abandon();
      return;
    }
    _frames.pop_back();
  }
  define_directory_macro();
}

void simple_pp_reader::define_directory_macro() {
  const char* dir = _frames.back().dir.get();
  _preprocessor->define_macro("__DIR__", dir ? dir : gen_dot());
}

// Returns the number of physical lines that it took; 0 at the end of the file.
int simple_pp_reader::read_logical_line(IncludeFrame& frame) {
  _line.clear();
  int count = 0;
  while (frame.offset < frame.content.size()) {
    const char c = frame.content[frame.offset++];
    if (c == '\0') continue;
    if (c != '\n' && c != '\r') {
      _line.push_back(c);
      continue;
    }
    if (c == '\r' && frame.content[frame.offset] == '\n') ++frame.offset;
    ++count;
    if (!_line.ends_with('\\')) break;
    _line.pop_back();
  }
  return count == 0 && !_line.empty() ? 1 : count;
}

// Makes the next line that holds statements the only source. False at the end of the input.
bool simple_pp_reader::next_line() {
  while (!_frames.empty() && spend(ReadBudget::kStepCost)) {
    IncludeFrame& frame = _frames.back();
    const int count = read_logical_line(frame);
    if (count == 0) {
      pop_file();
      continue;
    }
    frame.line = std::exchange(frame.nextLine, frame.nextLine + count);

    const char* start = pp_skip_blanks(_line.c_str());
    if (*start == _preprocessor->directive_char()) {
      _preprocessor->process_directive(start);
      if (spend(0) && _preprocessor->include_requested() && !_preprocessor->is_skipping()) include();
    } else if (!_preprocessor->is_skipping()) {
      _tokens.clear();
      _sources.emplace_back(start, UTString(), UTString());
      return true;
    }
  }
  return false;
}

void simple_pp_reader::include() {
  if (!_preprocessor->include_file()) {
    error("could not expand the name of the file to include");
    return abandon();
  }
  const GenPtr<char> path(gen_path_resolve(_frames.back().dir.get(), _preprocessor->include_file()));
  if (_preprocessor->include_many_requested()) return include_many(path.get());
  if (include_allowed(path.get()) && !push_file(path.get(), /*quiet=*/false)) abandon();
}

bool simple_pp_reader::include_allowed(const char* path) const {
  const auto depth = static_cast<int>(_frames.size());
  return ParserHooks::includeAllowed(_hooks, _frames.back().path.chars(), path, depth);
}

void simple_pp_reader::include_many(const char* pattern) {
  const char* leaf = gen_path_leaf(pattern);
  if (!gen_strprefix(leaf, "*.")) {
    error("Unsupported format for include_quarv");
    return abandon();
  }
  const GenPtr<char> parent(gen_path_dirname(pattern));
  const char* dir = parent ? parent.get() : gen_dot();
  if (!spend(ReadBudget::kSystemCost)) return;
  gen_dir_iter listing;
  if (!gen_dir_open(&listing, dir)) {
    error("could not open directory \"%s\" ", dir);
    return abandon();
  }
  gen_dir_set_flags(&listing, /*skipDirectories=*/true, /*skipDots=*/true, /*skipVcs=*/true);

  StringList found;
  while (const char* name = gen_dir_next(&listing)) {
    if (!spend(ReadBudget::kStepCost + std::strlen(listing.path.get()))) return;
    if (endsWithInAnyCase(name, leaf + 1)) found.append(listing.path.get());
  }
  found.sort(/*stable=*/false, /*unique=*/false, gen_strcmp_indirect);

  StringList allowed;
  for (const UTString& path : found) {
    if (include_allowed(path.chars())) allowed.append(path);
  }
  _frames.push_back(
      {.path = _frames.back().path, .line = _frames.back().line, .pendingFiles = std::move(allowed)});
  pop_file();
}
