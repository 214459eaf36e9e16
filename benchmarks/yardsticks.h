// The least that each piece of work can cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "sam3flash/sam3flash.h"

// The entry points of a service that only copies each request in and a canned reply out, and notifies.
decltype(initializeService) initializeBareService;
decltype(shutdownService) shutdownBareService;

// Reads and writes numbers of the form "0x1f ". The second returns the length of the text.
void fromCharsLoop(std::string_view text, std::span<uint8_t> bytes);
size_t toCharsLoop(std::span<const uint8_t> bytes, std::span<char> text);
