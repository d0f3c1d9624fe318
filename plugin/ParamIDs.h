#pragma once

/** Parameter identifiers: keys of the state document, the host's automation and every lookup. */
namespace ParamIDs
{
inline constexpr const char* drive = "drive";
inline constexpr const char* warmth = "warmth";
inline constexpr const char* wowFlutter = "wowFlutter";
inline constexpr const char* outputDb = "outputDb";
inline constexpr const char* character = "character";
inline constexpr const char* autoGain = "autoGain";
inline constexpr const char* bypass = "bypass";
} // namespace ParamIDs
