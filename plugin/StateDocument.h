#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace juce
{
class AudioProcessor;
}

/** Root properties of the state tree beside the parameters. */
inline const juce::Identifier presetNameProp { "presetName" };
inline const juce::Identifier uiScaleProp { "uiScale" };

namespace StateDocument
{
/** Deepest element nesting accepted from outside (our documents are 2 levels deep). */
inline constexpr int maxNestingDepth = 64;

/** Parses XML that came from outside (a host project or a file), or returns null.
    Refuses documents with a DOCTYPE (a DTD may name any file on disk to be read whole) and
    documents nested deeper than maxNestingDepth (the parser recurses once per level). */
std::unique_ptr<juce::XmlElement> parseUntrusted (const juce::String& text);

/** Appends a "PARAM" child with the current value for each parameter the tree does not name.
    The parameter tree resets such parameters to their defaults on replaceState otherwise. */
void keepOmittedParameters (juce::ValueTree& tree, const juce::AudioProcessor& processor);

/** A parameter value read from a document, limited to low..high. Text that is not a number and
    NaN read as 0 before the limit; infinities limit to the range end. */
double limitedValue (const juce::var& value, double low, double high);

/** Makes a document tree safe to install with replaceState: every "value" of a child naming a
    parameter becomes a finite number inside the parameter's range, and omitted parameters keep
    their current values. The host restore and the preset load both go through here. */
void prepareForInstall (juce::ValueTree& tree, const juce::AudioProcessor& processor);

/** The window scale from the stored "uiScale" property: 1.0 when missing (void); anything that
    is not a finite number reads as 0. */
double readWindowScale (const juce::var& stored);

/** True when the text holds no DOCTYPE, no processing instruction after its prolog, and nests no
    deeper than maxNestingDepth. */
bool isSafeToParse (const juce::String& text);

/** Untrusted bytes as text; false when they are not well-formed UTF-8, because the framework's
    string walkers step over a malformed sequence's declared length, past the end of the text. */
bool readUtf8 (const char* data, size_t size, juce::String& text);

/** Wraps a state element into the host's binary block ("VC2!", length, one-line XML, zero). */
void writeHostBlock (const juce::XmlElement& element, juce::MemoryBlock& destination);

/** Unwraps a host block; null when it is too short, lacks the magic, has no length or no XML. */
std::unique_ptr<juce::XmlElement> readHostBlock (const void* data, int sizeInBytes);
} // namespace StateDocument
