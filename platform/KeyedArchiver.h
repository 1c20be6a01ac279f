// Archiving a styled text into bytes that can be kept in a settings store.
//
// Encoding, version 1 (all integers little-endian):
//   "CVAS"  magic                                    4 bytes
//   u8      version (1)
//   u32     number of runs
//   per run:
//     u32   text length, then the UTF-8 text
//     u8    flags: bit 0 font present, bit 1 colour present
//     font: u16 family length, the family (UTF-8), f64 point size,
//           u16 weight
//     colour: u8 space (0 white, 1 RGB), then f64 white, alpha or
//             f64 red, green, blue, alpha
//   u32     CRC-32 (IEEE) of every byte before it
// The decoder is KeyedUnarchiver. A text that the decoder would refuse (a
// font or colour outside its limits, text that is not UTF-8, too many runs,
// too large) gives empty data, which restores as nothing.
#pragma once

#include "platform/AttributedString.h"
#include "platform/Value.h"

namespace Platform {

class KeyedArchiver {
public:
    static constexpr unsigned char currentVersion = 1;
    static Data archivedDataWithRootObject(const AttributedString& text);
};

} // namespace Platform
