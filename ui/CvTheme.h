#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The face's fixed geometry and its few vector colours. Every picture is made at twice the
// surface resolution, so a part rectangle of w x h units is filled by a 2w x 2h pixel picture.
// All values are inline constants: one definition shared by every source file, written once
// during static initialisation and only read afterwards.
namespace cv::ui
{
/** Colours drawn as vectors (text, message box, backgrounds), ARGB. */
namespace Palette
{
/** Window background around the scaled surface: layout::plate brightened by 0.1. */
inline const juce::Colour shell0 { 0xff2e2e2du };
/** Key legends, knob captions and the version text, lit or normal. */
inline const juce::Colour legend { 0xfffcfb84u };
/** Dimmed key legends and knob captions. */
inline const juce::Colour legendDim { 0xff8c8918u };
/** Value readouts, program name, status line and message box text. */
inline const juce::Colour lcd { 0xfffcfb84u };
/** Dimmed value readouts. */
inline const juce::Colour lcdDim { 0xff8c8918u };
/** Body of the message box. */
inline const juce::Colour glass { 0xff05060au };
/** Highlight line of the message box. */
inline const juce::Colour lit { 0xffe8e8e4u };
} // namespace Palette

/** Rectangles in surface units (1200 x 800, origin top left, y down), arrays and the plate colour. */
namespace layout
{
/** A rectangle in surface units. */
using Rect = juce::Rectangle<float>;

/** Flat fill standing in for the plate picture wherever that picture is missing. */
inline const juce::Colour plate { 0xff1a1a19u };

/** Window sizes in per cent offered by the size keys. */
inline constexpr std::array<int, 4> scalePercent { 75, 100, 125, 150 };
/** Horizontal centres of the DRIVE, WARMTH, WOW & FLUTTER and OUTPUT knobs. */
inline constexpr std::array<float, 4> knobCentreX { 177.0f, 459.0f, 741.0f, 1023.0f };

// Surface and header.
/** The surface space itself. */
inline const Rect window { 0, 0, 1200, 800 };
/** Program name slot; also the anchor of the program menu. */
inline const Rect presetName { 354, 32, 260, 50 };
/** Legend (and enlarged hit) rectangle of the "prev" key. */
inline const Rect presetPrev { 306, 32, 44, 50 };
/** Legend (and enlarged hit) rectangle of the "next" key. */
inline const Rect presetNext { 618, 32, 44, 50 };
/** Legend rectangle of the SAVE key. */
inline const Rect save { 684, 26, 76, 62 };
/** Legend rectangle of the LOAD key. */
inline const Rect load { 768, 26, 76, 62 };
/** Legend rectangle of the MENU key; anchor of the main menu. */
inline const Rect menu { 852, 26, 76, 62 };
/** Legend rectangles of the size keys, 56 units apart. */
inline const Rect size75 { 944, 30, 52, 40 };
inline const Rect size100 { 1000, 30, 52, 40 };
inline const Rect size125 { 1056, 30, 52, 40 };
inline const Rect size150 { 1112, 30, 52, 40 };
/** Lamp bars under the size keys. */
inline const Rect size75Led { 956, 76, 28, 3 };
inline const Rect size100Led { 1012, 76, 28, 3 };
inline const Rect size125Led { 1068, 76, 28, 3 };
inline const Rect size150Led { 1124, 76, 28, 3 };
/** The status line. */
inline const Rect hint { 280, 716, 720, 54 };
/** The version text. */
inline const Rect version { 1080, 731, 84, 24 };

// Control area.
/** Legend rectangle of the AUTO GAIN key. */
inline const Rect autogain { 330, 134, 260, 62 };
/** Legend rectangle of the BYPASS key. */
inline const Rect bypass { 610, 134, 260, 62 };
/** The DRIVE knob's area; knob i is moved right by knobCentreX[i] - 177. */
inline const Rect knobDrive { 65, 262, 224, 224 };
/** Caption above the DRIVE knob. */
inline const Rect labelDrive { 47, 227, 260, 22 };
/** Caption above the WARMTH knob. */
inline const Rect labelWarmth { 329, 227, 260, 22 };
/** Caption above the WOW & FLUTTER knob. */
inline const Rect labelWow { 611, 227, 260, 22 };
/** Caption above the OUTPUT knob. */
inline const Rect labelOutput { 893, 227, 260, 22 };
/** Value readout under the DRIVE knob. */
inline const Rect valueDrive { 87, 502, 180, 46 };
/** Value readout under the WARMTH knob. */
inline const Rect valueWarmth { 369, 502, 180, 46 };
/** Value readout under the WOW & FLUTTER knob. */
inline const Rect valueWow { 651, 502, 180, 46 };
/** Value readout under the OUTPUT knob. */
inline const Rect valueOutput { 933, 502, 180, 46 };
/** The "CHARACTER" caption. */
inline const Rect labelCharacter { 510, 576, 180, 22 };
/** Legend rectangle of the MODERN key. */
inline const Rect modern { 288, 610, 308, 56 };
/** Legend rectangle of the VINTAGE key. */
inline const Rect vintage { 604, 610, 308, 56 };

// Part pictures (knob parts for the DRIVE knob).
/** Knob cap. */
inline const Rect partKnobcap { 105, 302, 144, 144 };
/** Knob pointer before rotation; turns about its centre, the cap's centre (177, 374). */
inline const Rect partKnobPointer { 173, 306, 8, 136 };
/** Both lamp rings, lit and unlit. */
inline const Rect partRingOn { 63, 260, 228, 196 };
/** "prev" key. */
inline const Rect partKeyPrev { 290, 16, 62, 82 };
/** "next" key. */
inline const Rect partKeyNext { 616, 16, 62, 82 };
/** "save" key. */
inline const Rect partKeySave { 682, 23, 82, 70 };
/** "load" key. */
inline const Rect partKeyLoad { 766, 23, 82, 71 };
/** "menu" key. */
inline const Rect partKeyMenu { 850, 22, 86, 72 };
/** "autogain" key. */
inline const Rect partKeyAutogain { 328, 131, 271, 71 };
/** "bypass" key. */
inline const Rect partKeyBypass { 608, 132, 278, 70 };
/** "modern" key. */
inline const Rect partKeyModern { 286, 604, 314, 70 };
/** "vintage" key. */
inline const Rect partKeyVintage { 600, 604, 328, 70 };
/** AUTO GAIN lamp while its key is not held. */
inline const Rect partLedAutogain { 288, 91, 145, 128 };
/** AUTO GAIN lamp while its key is held. */
inline const Rect partLedAutogainDown { 288, 91, 148, 116 };

// Size keys and their lamps, 75 / 100 / 125 / 150 per cent.
/** Face picture of the 75 % key. */
inline const Rect partKeySize75 { 940, 28, 58, 47 };
/** Face picture of the 100 % key. */
inline const Rect partKeySize100 { 998, 26, 56, 49 };
/** Face picture of the 125 % key. */
inline const Rect partKeySize125 { 1054, 26, 56, 49 };
/** Face picture of the 150 % key. */
inline const Rect partKeySize150 { 1110, 26, 64, 49 };
/** Unlit-key lamp picture of the 75 % key. */
inline const Rect partLedSize75 { 923, 28, 101, 90 };
/** Unlit-key lamp picture of the 100 % key. */
inline const Rect partLedSize100 { 967, 29, 116, 87 };
/** Unlit-key lamp picture of the 125 % key. */
inline const Rect partLedSize125 { 1026, 28, 116, 86 };
/** Unlit-key lamp picture of the 150 % key. */
inline const Rect partLedSize150 { 1082, 28, 118, 87 };
/** Held-key lamp picture of the 75 % key. */
inline const Rect partLedSize75Down { 923, 28, 101, 90 };
/** Held-key lamp picture of the 100 % key (one unit taller than the unlit one). */
inline const Rect partLedSize100Down { 967, 28, 116, 88 };
/** Held-key lamp picture of the 125 % key. */
inline const Rect partLedSize125Down { 1026, 28, 116, 86 };
/** Held-key lamp picture of the 150 % key. */
inline const Rect partLedSize150Down { 1082, 28, 118, 87 };

/** Face pictures of the size keys, entry k = scalePercent[k]. */
inline const std::array<Rect, 4> sizeKeyParts { partKeySize75, partKeySize100, partKeySize125, partKeySize150 };
/** Unlit-key lamp pictures of the size keys. */
inline const std::array<Rect, 4> sizeLampParts { partLedSize75, partLedSize100, partLedSize125, partLedSize150 };
/** Legend rectangles of the size keys. */
inline const std::array<Rect, 4> sizeKeyLegends { size75, size100, size125, size150 };
/** Lamp bars under the size keys. */
inline const std::array<Rect, 4> sizeLampBars { size75Led, size100Led, size125Led, size150Led };
/** Held-key lamp pictures of the size keys. */
inline const std::array<Rect, 4> sizeLampDownParts { partLedSize75Down, partLedSize100Down,
                                                     partLedSize125Down, partLedSize150Down };
} // namespace layout
} // namespace cv::ui
