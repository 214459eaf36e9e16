#include "support/temp_dir.h"

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device random;
  do {
    _root = fs::temp_directory_path() / ("sam3flash-" + std::to_string(random()));
  } while (!fs::create_directory(_root));
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(_root, ignored);
}

std::string TempDir::path() const { return _root.string(); }

std::string TempDir::path(std::string_view name) const { return (_root / name).make_preferred().string(); }

fs::path TempDir::widePath(std::wstring_view name) const { return (_root / name).make_preferred(); }

std::string TempDir::makeDir(std::string_view name) const {
  fs::create_directories(path(name));
  return path(name);
}

std::string TempDir::write(std::string_view name, std::string_view content) const {
  fs::create_directories(fs::path(path(name)).parent_path());
  std::ofstream(path(name), std::ios::binary) << content;
  return path(name);
}

std::string TempDir::read(std::string_view name) const {
  std::ifstream file(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

bool TempDir::exists(std::string_view name) const { return fs::exists(path(name)); }
