#pragma once

#include "plugin/PluginProcessor.h"

#include <array>

// Setting and reading a processor's parameters the way a host does.
namespace carvello::test
{
/** The seven parameter identifiers in host order. */
inline const std::array<const char*, 7> parameterIds { ParamIDs::drive, ParamIDs::warmth, ParamIDs::wowFlutter,
                                                       ParamIDs::outputDb, ParamIDs::character, ParamIDs::autoGain,
                                                       ParamIDs::bypass };

/** One plain value per parameter, in host order (per cent, dB, choice index or 0/1). */
using PlainValues = std::array<float, 7>;

/** Every parameter away from its default, each to a value inside its range. */
inline constexpr PlainValues awayFromDefaults { 72.5f, 10.0f, 64.0f, -3.5f, 1.0f, 1.0f, 1.0f };

/** Sets a parameter to a plain value, as a host would. */
void setPlain (CarvelloAudioProcessor&, const char* id, float value);

/** A parameter's plain value as the engine reads it. */
float plain (CarvelloAudioProcessor&, const char* id);

/** Sets all seven parameters, as a host would. */
void setEveryParameter (CarvelloAudioProcessor&, const PlainValues&);

/** Checks that every parameter holds its default value. */
void expectEveryDefault (CarvelloAudioProcessor&);
} // namespace carvello::test
