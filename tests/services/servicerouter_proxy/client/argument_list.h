#pragma once

#include <string>
#include <vector>

#include "core/scoped.h"

// A program's argument vector, with the program's name in front of `words`.
class ArgumentList : Pinned {
 public:
  explicit ArgumentList(std::vector<std::string> words) : _words(std::move(words)) {
    _words.insert(_words.begin(), "program");
    for (std::string& word : _words) _pointers.push_back(word.data());
    count = static_cast<int>(_pointers.size());
    _pointers.push_back(nullptr);
  }

  char** data() { return _pointers.data(); }

  int count = 0;

 private:
  std::vector<std::string> _words;
  std::vector<char*> _pointers;
};
