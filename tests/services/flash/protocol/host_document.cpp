#include "services/flash/protocol/host_document.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <utility>

namespace {

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string trimmed(std::string cell) {
  std::erase(cell, '`');
  const size_t first = cell.find_first_not_of(' ');
  return first == cell.npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

// A bar behind a backslash belongs to the cell.
TableRow cellsOf(const std::string& line) {
  TableRow cells;
  std::string cell;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line.compare(i, 2, "\\|") == 0) {
      cell += line[++i];
    } else if (line[i] == '|') {
      cells.push_back(trimmed(std::exchange(cell, "")));
    } else {
      cell += line[i];
    }
  }
  return cells;
}

// The end of the value that begins at `start`: a record runs to its closing brace, anything else to a blank.
size_t valueEnd(std::string_view text, size_t start) {
  if (text[start] != '{') return std::min(text.find(' ', start), text.size());
  int depth = 0;
  for (size_t i = start; i < text.size(); ++i) {
    depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
    if (depth == 0) return i + 1;
  }
  return text.size();
}

std::string typeName(std::string_view schemaType) {
  static const std::map<std::string_view, std::string_view> kNames = {
      {"%num%", "num"},
      {"%lnum%", "64"},
      {"%str%", "str"},
      {"{}", "addr"},
      {"{count:%num% data:*(count)[%num%] }", "array"},
      {"{id:%num% str:%str% }", "error"},
  };
  if (const auto known = kNames.find(schemaType); known != kNames.end()) return std::string(known->second);
  return schemaType.starts_with("{start_addr:") ? "agent" : "unknown " + std::string(schemaType);
}

std::string joined(const std::vector<std::string>& fields) {
  std::string text;
  for (const std::string& field : fields) text += (text.empty() ? "" : " ") + field;
  return text;
}

}  // namespace

std::vector<TableRow> documentedTable(std::string_view heading) {
  std::ifstream document(HOST_DOCUMENT);
  std::vector<TableRow> rows;
  bool under = false;
  for (std::string line; std::getline(document, line);) {
    if (line.starts_with("#")) {
      if (!rows.empty()) break;
      under = line == heading;
    } else if (under && line.starts_with("|")) {
      rows.push_back(cellsOf(line));
    } else if (!rows.empty()) {
      break;
    }
  }
  // The heading row and the one beneath it.
  rows.erase(rows.begin(), rows.begin() + std::min<size_t>(2, rows.size()));
  return rows;
}

bool isDriverSupportFunction(std::string_view name) {
  const std::regex declaration("\\b" + std::string(name) + "\\(");
  for (const auto& entry : std::filesystem::directory_iterator(DRIVER_SUPPORT_FOLDER)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("fdrv") && file.ends_with(".h") &&
        std::regex_search(fileText(entry.path()), declaration))
      return true;
  }
  return false;
}

std::vector<std::string> fieldNames(std::string_view body) {
  std::vector<std::string> names;
  int depth = 0;
  size_t tokenStart = 0;
  for (size_t i = 0; i < body.size() && body[i] != '\0'; ++i) {
    switch (body[i]) {
      case '"':
        for (++i; i < body.size() && body[i] != '"'; ++i) i += body[i] == '\\';
        break;
      case '{':
      case '[':
      case '(':
        ++depth;
        break;
      case '}':
      case ']':
      case ')':
        --depth;
        break;
      case ':':
        if (depth == 0) names.emplace_back(body.substr(tokenStart, i - tokenStart));
        break;
      case ' ':
        tokenStart = i + 1;
        break;
    }
  }
  return names;
}

std::vector<std::string> documentedFields(std::string_view schema) {
  std::vector<std::string> fields;
  for (size_t i = 0; i < schema.size();) {
    if (schema[i] == ' ' || schema[i] == '|') {
      ++i;
      continue;
    }
    const size_t colon = std::min(schema.find(':', i), schema.size() - 1);
    const size_t end = valueEnd(schema, colon + 1);
    fields.push_back(std::string(schema.substr(i, colon - i)) + ":" +
                     typeName(schema.substr(colon + 1, end - colon - 1)));
    i = end;
  }
  return fields;
}

TableRow documentedMessage(const STPMessageDescriptor& message, const std::vector<std::string>& replyFields) {
  const auto isReply = [&](const std::string& field) {
    return std::ranges::count(replyFields, field.substr(0, field.find(':'))) > 0;
  };
  std::vector<std::string> request, reply;
  for (const std::string& field : documentedFields(message.fmt))
    (isReply(field) ? reply : request).push_back(field);

  const bool marked =
      std::ranges::count(request, "einfo_set:num") == 1 && std::ranges::count(reply, "einfo:error") == 1;
  if (marked) {
    std::erase(request, "einfo_set:num");
    std::erase(reply, "einfo:error");
  }
  return {std::string(message.name) + (marked ? " *" : ""), joined(request), joined(reply)};
}
