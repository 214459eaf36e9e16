/*
 * Reads characters one by one into a buffer that the caller keeps from call to call. BufferWriter
 * works on the caller's own pointer and capacity, so each growth is seen there at once, and a
 * growth rule passed to it sets the pace for lines or words. The trimmed reader works in place on
 * what gen_read_line returns, while gen_fgets_alloc shares none of this and makes a new text.
 */
#include "system/streams/line_reader.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "text/copy.h"
#include "text/inspect.h"

namespace {

constexpr int64_t kFirstLineCapacity = 248;
constexpr int64_t kLineCapacityExtra = 8;
constexpr int64_t kWordCapacityStep = 250;

// Gives 248, 504, 1016 and so on, so a long line needs few reallocations; grownForWord adds 250
// each time.
int64_t grownForLine(int64_t capacity) {
  return capacity == 0 ? kFirstLineCapacity : 2 * capacity + kLineCapacityExtra;
}

int64_t grownForWord(int64_t capacity) { return capacity + kWordCapacityStep; }

// Fills the caller's buffer from its start, always with room for the NUL.
class BufferWriter {
 public:
  BufferWriter(char** buffer, int* capacity, int64_t (*grown)(int64_t))
      : _buffer(*buffer), _capacity(*capacity), _grown(grown) {
    if (!_buffer) _capacity = 0;
  }

  // False when the text outgrows an int.
  bool put(int c) {
    // One place is kept for the NUL: a capacity of 248 takes 247 characters before it grows.
    if (_capacity - _length <= 1 && !grow()) return false;
    _buffer[_length++] = static_cast<char>(c);
    return true;
  }

  char* finish() {
    // Nothing was put and there is no buffer yet, as for an empty first line; the NUL still needs
    // a place.
    if (_capacity == 0) grow();
    _buffer[_length] = '\0';
    return _buffer;
  }

 private:
  bool grow() {
    const int64_t capacity = _grown(_capacity);
    if (capacity > INT_MAX) return false;
    _buffer = static_cast<char*>(gen_alloc_hooks.realloc(_buffer, capacity));
    _capacity = static_cast<int>(capacity);
    return true;
  }

  char*& _buffer;
  int& _capacity;
  int64_t (*_grown)(int64_t);
  int _length = 0;
};

char* trim(char* line) {
  line[withoutTrailingBlanks(line).size()] = '\0';
  // The result may lie past the buffer's start, so the caller must free `*buffer`, not the result.
  return line + (skipBlanks(line) - line);
}

}  // namespace

char* gen_read_line(FILE* stream, char** buffer, int* capacity) {
  int c = std::getc(stream);
  if (c == EOF) return nullptr;

  BufferWriter line(buffer, capacity, grownForLine);
  for (; c != EOF && c != '\n' && c != '\r'; c = std::getc(stream)) {
    if (!line.put(c)) return nullptr;
  }
  if (c == '\r') {
    const int next = std::getc(stream);
    // After a lone CR the character belongs to the next line and goes back to the stream.
    if (next != '\n' && next != EOF && std::ungetc(next, stream) == EOF) return nullptr;
  }
  return line.finish();
}

char* gen_read_line_trimmed(FILE* stream, char** buffer, int* capacity, bool skipEmpty, bool stripComment) {
  while (char* line = gen_read_line(stream, buffer, capacity)) {
    // The comment is cut before trimming, so the blanks in front of it go too: "  a = 1  # x"
    // becomes "a = 1".
    if (stripComment) line[std::strcspn(line, "#")] = '\0';
    line = trim(line);
    if (*line || !skipEmpty) return line;
  }
  return nullptr;
}

char* gen_read_word(FILE* stream, char** buffer, int* capacity) {
  int c = std::getc(stream);
  while (std::isspace(c)) c = std::getc(stream);
  if (c == EOF) return nullptr;

  BufferWriter word(buffer, capacity, grownForWord);
  for (; c != EOF && !std::isspace(c); c = std::getc(stream)) {
    if (!word.put(c)) return nullptr;
  }
  // The white space that ended the word has been consumed.
  return word.finish();
}

char* gen_fgets_alloc(FILE* stream) {
  std::string line;
  // The test for the line feed comes before the next read, so the line feed is added to the text
  // and nothing after it is read.
  for (int c = 0; c != '\n' && (c = std::getc(stream)) != EOF;) line += static_cast<char>(c);
  return newText(line);
}
