#include "FactoryPrograms.h"
#include "PresetFile.h"

#include <FactoryProgramData.h>

#include <algorithm>

namespace FactoryPrograms
{
namespace
{
std::vector<Program> loadAll()
{
    std::vector<Program> programs;
    for (int i = 0; i < FactoryProgramData::namedResourceListSize; ++i)
    {
        const juce::String fileName (FactoryProgramData::originalFilenames[i]);
        int size = 0;
        const auto* data = FactoryProgramData::getNamedResource (FactoryProgramData::namedResourceList[i], size);
        if (data != nullptr && fileName.endsWithIgnoreCase (".xml"))
            programs.push_back ({ fileName.dropLastCharacters (4), juce::String::fromUTF8 (data, size) });
    }

    // The same order as the program list, so every listing of the names agrees.
    std::stable_sort (programs.begin(), programs.end(), [] (const Program& a, const Program& b) { return a.name.compareIgnoreCase (b.name) < 0; });
    return programs;
}
} // namespace

const std::vector<Program>& all()
{
    static const std::vector<Program> programs = loadAll();
    return programs;
}

const Program* find (const juce::String& name)
{
    for (const auto& program : all())
        if (program.name.equalsIgnoreCase (name))
            return &program;
    return nullptr;
}

juce::String namesList()
{
    juce::StringArray names;
    for (const auto& program : all())
        names.add (program.name);
    return names.joinIntoString (", ");
}

std::unique_ptr<juce::XmlElement> document (const Program& program)
{
    return juce::parseXML (program.text);
}

int writeInto (const juce::File& folder)
{
    int written = 0;
    for (const auto& program : all())
        if (const auto xml = document (program))
            if (PresetFile::write (*xml, folder.getChildFile (program.name + ".xml")))
                ++written;
    return written;
}

void createPresetFolder (const juce::File& folder)
{
    // Seeding only a folder made just now means a user's deletions and edits are never undone.
    if (folder.exists() || folder.createDirectory().failed())
        return;
    writeInto (folder);
}
} // namespace FactoryPrograms
