/*
 * Gives each test a fresh, empty fixture folder named under "context-fixtures" in the home folder,
 * removing whatever an earlier run left there.
 */
#include "ContextTestSupport.h"

namespace contexttest
{
juce::File makeFixtureFolder (const juce::String& name)
{
    auto dir = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile ("context-fixtures")
                   .getChildFile (name);
    dir.deleteRecursively();
    dir.createDirectory();
    return dir;
}
} // namespace contexttest
