// The tables of docs/writing-a-host.md, and the code's schemas put in the same words, so that the two can be
// held against each other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stp_transport/endpoint/message_table.h"

using TableRow = std::vector<std::string>;

// The rows of the first table under the heading, each cell without its backticks and its outer blanks, and
// with "\|" read as "|".
std::vector<TableRow> documentedTable(std::string_view heading);

// Whether one of the driver-support headers declares the function.
bool isDriverSupportFunction(std::string_view name);

// The names of the fields of a body, without the message's name and without those inside records.
std::vector<std::string> fieldNames(std::string_view body);

// A schema's fields as "name:type", with the document's names of the types, leaving out the "|".
std::vector<std::string> documentedFields(std::string_view schema);

// How the document shows a message: its name, marked * if it has einfo_set and einfo, then its request and
// its reply. A field of the schema is in the reply when `replyFields` names it.
TableRow documentedMessage(const STPMessageDescriptor& message, const std::vector<std::string>& replyFields);
