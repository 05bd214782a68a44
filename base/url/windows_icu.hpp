// The part of ICU's C API that idna.cpp uses, for Windows builds. Windows 10 version 1703 and later
// ship ICU as the system library icu.dll with these functions under their plain names; it is loaded
// the first time a host needs UTS 46 processing, so ASCII hosts never touch it. Where it cannot be
// loaded, uidna_openUTS46 fails and idna.cpp rejects non-ASCII hosts as it does when ICU cannot open
// its UTS 46 data.
#pragma once

#include <cstdint>

using UErrorCode = int;
using UBool = std::int8_t;

inline constexpr UErrorCode U_ZERO_ERROR = 0;
inline constexpr UErrorCode U_MISSING_RESOURCE_ERROR = 2;
inline constexpr UErrorCode U_BUFFER_OVERFLOW_ERROR = 15;
inline constexpr bool U_FAILURE(UErrorCode code) { return code > U_ZERO_ERROR; }

struct UIDNA;

struct UIDNAInfo {
    std::int16_t size;
    UBool isTransitionalDifferent;
    UBool reservedB3;
    std::uint32_t errors;
    std::int32_t reservedI2;
    std::int32_t reservedI3;
};

#define UIDNA_INFO_INITIALIZER                                                                                         \
    {                                                                                                                  \
        static_cast<std::int16_t>(sizeof(UIDNAInfo)), 0, 0, 0, 0, 0                                                    \
    }

// Options of uidna_openUTS46.
inline constexpr std::uint32_t UIDNA_CHECK_BIDI = 0x4;
inline constexpr std::uint32_t UIDNA_CHECK_CONTEXTJ = 0x8;
inline constexpr std::uint32_t UIDNA_NONTRANSITIONAL_TO_ASCII = 0x10;
inline constexpr std::uint32_t UIDNA_NONTRANSITIONAL_TO_UNICODE = 0x20;

// Bits of UIDNAInfo::errors.
inline constexpr std::uint32_t UIDNA_ERROR_EMPTY_LABEL = 0x1;
inline constexpr std::uint32_t UIDNA_ERROR_LABEL_TOO_LONG = 0x2;
inline constexpr std::uint32_t UIDNA_ERROR_DOMAIN_NAME_TOO_LONG = 0x4;
inline constexpr std::uint32_t UIDNA_ERROR_LEADING_HYPHEN = 0x8;
inline constexpr std::uint32_t UIDNA_ERROR_TRAILING_HYPHEN = 0x10;
inline constexpr std::uint32_t UIDNA_ERROR_HYPHEN_3_4 = 0x20;

UIDNA* uidna_openUTS46(std::uint32_t options, UErrorCode* status);
void uidna_close(UIDNA* idna);
std::int32_t uidna_nameToASCII_UTF8(const UIDNA* idna, const char* name, std::int32_t length, char* dest,
                                    std::int32_t capacity, UIDNAInfo* info, UErrorCode* status);
