#include "PlainFile.h"

#if ! JUCE_WINDOWS
#include "plugin/ReplacingFile.h"
#endif

juce::String PlainFile::whyNot (const juce::File& file)
{
#if JUCE_WINDOWS
    if (file.isDirectory())
        return "it is a folder";
    return file.existsAsFile() ? juce::String() : juce::String ("no such file");
#else
    return whyNotRegularFile (file.getFullPathName().toStdString());
#endif
}
