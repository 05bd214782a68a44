// A small reader of Windows PE32+ executables for tests: the header fields a test checks, the DLLs
// the import table names, and every resource with its bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace test_support {

// A resource type or name: a number, or a string.
using ResourceId = std::variant<std::uint16_t, std::u16string>;

struct Resource {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;
};

struct PeFile {
    std::uint16_t machine = 0;        // COFF header
    std::uint16_t optional_magic = 0; // 0x20B for PE32+
    std::uint16_t subsystem = 0;
    std::uint64_t stack_reserve = 0;        // the main thread's stack, in bytes
    std::vector<std::string> imported_dlls; // as the import table spells them
    std::vector<Resource> resources;        // in directory order: type, then name, then language
};

// Throws std::runtime_error for anything that is not a well-formed PE32+ file: a structure that runs
// past its section or the file, an address no section holds, a resource tree deeper than three levels
// or with data at the wrong level.
PeFile read_pe(std::span<const std::uint8_t> bytes);

// One node of a version resource: VS_VERSIONINFO, StringFileInfo, a string table, a String, ...
struct VersionNode {
    std::u16string key;
    std::uint16_t type = 0;         // 1 text, 0 binary
    std::uint16_t value_length = 0; // as stored: words for text, bytes for binary
    std::vector<std::uint8_t> value;
    std::vector<VersionNode> children;
};

// Parses a whole RT_VERSION resource; throws std::runtime_error when a length is inconsistent.
VersionNode read_version_info(std::span<const std::uint8_t> bytes);

} // namespace test_support
