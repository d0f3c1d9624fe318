/*
 * Generates the Turtle text of the LV2 bundle from a processor and BundleInfo. manifest.ttl names
 * the plug-in and its X11 UI. The plug-in's own file lists every port, numbered by PortLayout, and
 * ui.ttl asks for a notification for every parameter. Indices, symbols and plain values come from
 * the same Lv2Ports helpers the plug-in entry uses, so the description and the running instance
 * agree on numbering and defaults. writeBundleData creates the folder and writes the three files
 * in turn.
 */
#include "Lv2Turtle.h"
#include "Lv2Ports.h"

namespace carvello::lv2
{
namespace
{
// Every generated file starts with the full prefix list, so each one parses on its own.
const char* const prefixes = "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                             "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                             "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                             "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
                             "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                             "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

juce::String quoted (const juce::String& text)
{
    // Backslashes are escaped first, so the ones added for quotes and newlines are not doubled
    // again. For example, a name Size 12" comes out as "Size 12\"".
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n") + "\"";
}

/** A Turtle decimal: always with a point, never in exponent form. */
juce::String decimal (float value)
{
    // Six fixed decimals never use exponent form. Trailing zeros are then dropped, but one digit
    // stays after the point, e.g. 0.500000 becomes 0.5 and 3.000000 becomes 3.0.
    auto text = juce::String (value, 6);
    while (text.containsChar ('.') && text.endsWithChar ('0') && ! text.endsWith (".0"))
        text = text.dropLastCharacters (1);
    // A tiny negative value such as -0.0000001 prints as -0.000000, trims to -0.0 and is written
    // as 0.0.
    return text == "-0.0" ? juce::String ("0.0") : text;
}

juce::String fileStem (const juce::String& binary)
{
    // The binary's name without its last extension, e.g. plugin.so gives plugin; a name without a
    // dot stays whole. The plug-in's own file is named after it.
    return binary.upToLastOccurrenceOf (".", false, false);
}

/** Units a host can show: the level in decibels, the amounts in per cent. The parameters carry no
    unit label of their own (their texts already end in "%" or " dB"), so it is recognised here. */
juce::String unitOf (const juce::AudioProcessorParameter& parameter)
{
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
    // Only float parameters get a unit; bool, choice and unranged parameters get none.
    if (ranged == nullptr || dynamic_cast<const juce::AudioParameterFloat*> (&parameter) == nullptr)
        return {};
    // The unit is read off the text of the default value, e.g. a default shown as 50% gives
    // units:pc and one shown as -6.0 dB gives units:db.
    const auto text = parameter.getText (parameter.getDefaultValue(), 0);
    if (text.endsWith ("%"))
        return "units:pc";
    if (text.endsWith (" dB"))
        return "units:db";
    return {};
}

juce::String controlPort (const juce::AudioProcessorParameter& parameter, uint32_t index)
{
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
    // Parameters without a range are described as 0 to 1, which matches plainValueOf passing their
    // normalised value through unchanged.
    const auto range = ranged != nullptr ? ranged->getNormalisableRange().getRange() : juce::Range<float> (0.0f, 1.0f);
    // Written as a plain value: the same value Instance starts lastControlValues with, so a host's
    // first block at the default is not taken as a change.
    const float defaultValue = plainValueOf (parameter, parameter.getDefaultValue());

    juce::String port;
    port << "\t[\n"
         << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
         << "\t\tlv2:index " << (int) index << " ;\n"
         << "\t\tlv2:symbol " << quoted (symbolOf (parameter)) << " ;\n"
         << "\t\tlv2:name " << quoted (parameter.getName (1024)) << " ;\n"
         << "\t\tlv2:default " << decimal (defaultValue) << " ;\n"
         << "\t\tlv2:minimum " << decimal (range.getStart()) << " ;\n"
         << "\t\tlv2:maximum " << decimal (range.getEnd()) << " ;\n";

    const auto unit = unitOf (parameter);
    if (unit.isNotEmpty())
        port << "\t\tunits:unit " << unit << " ;\n";

    // Bool parameters become toggled ports and choice parameters integer ports; both list scale
    // points so that hosts can show their labels.
    const bool isSwitch = dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr;
    const bool isChoice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr;
    if (isSwitch)
        port << "\t\tlv2:portProperty lv2:toggled , lv2:enumeration ;\n";
    else if (isChoice)
        port << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n";

    if (isSwitch || isChoice)
    {
        const int steps = parameter.getNumSteps();
        juce::StringArray points;
        // Steps are spread evenly over the normalised range. For example, a choice of 3 items
        // gives normalised 0, 0.5 and 1, written with their labels and plain values 0, 1 and 2.
        for (int i = 0; i < steps; ++i)
        {
            // A single step sits at 0, which avoids dividing by zero.
            const float normalised = steps > 1 ? (float) i / (float) (steps - 1) : 0.0f;
            points.add ("[ rdfs:label " + quoted (parameter.getText (normalised, 1024)) + " ; rdf:value "
                        + decimal (plainValueOf (parameter, normalised)) + " ]");
        }
        port << "\t\tlv2:scalePoint " << points.joinIntoString (" , ") << " ;\n";
    }
    port << "\t]";
    return port;
}

// Channel numbers in symbols and names count from 1, e.g. output channel 0 is audio_out_1, named
// Audio Out 1. Every port of a side joins that side's port group.
juce::String audioPort (bool input, int channel, uint32_t index, int channels)
{
    const juce::String side = input ? "in" : "out";
    juce::String port;
    port << "\t[\n"
         << "\t\ta " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " , lv2:AudioPort ;\n"
         << "\t\tlv2:index " << (int) index << " ;\n"
         << "\t\tlv2:symbol \"audio_" << side << "_" << (channel + 1) << "\" ;\n"
         << "\t\tlv2:name \"Audio " << (input ? "In " : "Out ") << (channel + 1) << "\" ;\n"
         << "\t\tpg:group <#" << (input ? "input" : "output") << "> ;\n";
    // Designations are given only to mono and stereo sides: a stereo pair maps to left and right,
    // a mono channel to center, and any other width gets none.
    if (channels == 2)
        port << "\t\tlv2:designation pg:" << (channel == 0 ? "left" : "right") << " ;\n";
    else if (channels == 1)
        port << "\t\tlv2:designation pg:center ;\n";
    port << "\t]";
    return port;
}
} // namespace

juce::String manifestTurtle (const BundleInfo& info)
{
    // The manifest points the host to the plug-in's own file, named after the binary, and to
    // ui.ttl; the plug-in and its UI share one binary.
    juce::String ttl (prefixes);
    ttl << "<" << info.uri << ">\n"
        << "\ta lv2:Plugin ;\n"
        << "\tlv2:binary <" << info.binary << "> ;\n"
        << "\trdfs:seeAlso <" << fileStem (info.binary) << ".ttl> .\n\n"
        << "<" << uiUri (info.uri) << ">\n"
        << "\ta ui:X11UI ;\n"
        << "\tlv2:binary <" << info.binary << "> ;\n"
        << "\trdfs:seeAlso <ui.ttl> .\n";
    return ttl;
}

juce::String pluginTurtle (juce::AudioProcessor& processor, const BundleInfo& info)
{
    const auto layout = PortLayout::of (processor);
    // The version is split on dots, and components 1 and 2 give the minor and micro versions. For
    // example, 1.4.2 gives minor 4 and micro 2, and a missing component reads as 0.
    const auto version = juce::StringArray::fromTokens (info.version, ".", "");

    juce::StringArray ports;
    // Ports are added in PortLayout order: inputs, outputs, then parameters. Each port carries its
    // index from the layout rather than its position in this list.
    for (int ch = 0; ch < layout.audioInputs; ++ch)
        ports.add (audioPort (true, ch, layout.audioInput (ch), layout.audioInputs));
    for (int ch = 0; ch < layout.audioOutputs; ++ch)
        ports.add (audioPort (false, ch, layout.audioOutput (ch), layout.audioOutputs));
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        ports.add (controlPort (*parameters[i], layout.parameter (i)));

    juce::String fixed;
    // The latency, enable, free-wheeling and event ports follow the parameters, at the indices
    // that Instance::connect matches them by.
    fixed << "\t[\n\t\ta lv2:OutputPort , lv2:ControlPort ;\n"
          << "\t\tlv2:index " << (int) layout.latency() << " ;\n"
          << "\t\tlv2:symbol \"latency\" ;\n\t\tlv2:name \"Latency\" ;\n"
          << "\t\tlv2:designation lv2:latency ;\n"
          << "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , pprop:notOnGUI ;\n"
          << "\t\tunits:unit units:frame ;\n\t] ,\n"
          << "\t[\n\t\ta lv2:InputPort , lv2:ControlPort ;\n"
          << "\t\tlv2:index " << (int) layout.enabled() << " ;\n"
          << "\t\tlv2:symbol \"enabled\" ;\n\t\tlv2:name \"Enabled\" ;\n"
          << "\t\tlv2:designation lv2:enabled ;\n"
          // An integer, not lv2:toggled: hosts that start every toggled port at 0 (GStreamer's lv2
          // element does) would otherwise start the plug-in bypassed.
          << "\t\tlv2:default 1 ;\n\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n"
          << "\t\tlv2:portProperty lv2:integer , lv2:connectionOptional , pprop:notOnGUI ;\n\t] ,\n"
          << "\t[\n\t\ta lv2:InputPort , lv2:ControlPort ;\n"
          << "\t\tlv2:index " << (int) layout.freeWheeling() << " ;\n"
          << "\t\tlv2:symbol \"freeWheeling\" ;\n\t\tlv2:name \"Free Wheeling\" ;\n"
          << "\t\tlv2:designation lv2:freeWheeling ;\n"
          << "\t\tlv2:default 0.0 ;\n\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 1.0 ;\n"
          << "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n\t] ,\n"
          << "\t[\n\t\ta lv2:InputPort , atom:AtomPort ;\n"
          << "\t\tlv2:index " << (int) layout.events() << " ;\n"
          << "\t\tlv2:symbol \"in\" ;\n\t\tlv2:name \"In\" ;\n"
          << "\t\tatom:bufferType atom:Sequence ;\n"
          << "\t\tatom:supports time:Position ;\n"
          << "\t\tlv2:designation lv2:control ;\n"
          << "\t\tlv2:portProperty lv2:connectionOptional ;\n\t]";
    ports.add (fixed);

    // Every host feature is listed as optional, matching Instance, which still runs without a URID
    // map or options. The two port groups gather each side's audio ports and become the main input
    // and output.
    juce::String ttl (prefixes);
    ttl << "<#input>\n\ta pg:InputGroup ;\n\tlv2:symbol \"input\" ;\n\trdfs:label \"Input\" .\n\n"
        << "<#output>\n\ta pg:OutputGroup ;\n\tlv2:symbol \"output\" ;\n\trdfs:label \"Output\" .\n\n"
        << "<" << info.uri << ">\n"
        << "\ta lv2:Plugin , lv2:SimulatorPlugin , doap:Project ;\n"
        << "\tdoap:name " << quoted (processor.getName()) << " ;\n"
        << "\tdoap:maintainer [\n"
        << "\t\ta foaf:Person ;\n"
        << "\t\tfoaf:name " << quoted (info.maker) << " ;\n"
        << "\t\tfoaf:homepage <" << info.makerHomepage << "> ;\n"
        << "\t\tfoaf:mbox <" << info.makerEmail << "> ;\n"
        << "\t] ;\n"
        << "\tdoap:release [\n\t\ta doap:Version ;\n\t\tdoap:revision " << quoted (info.version) << " ;\n\t] ;\n"
        << "\tlv2:minorVersion " << version[1].getIntValue() << " ;\n"
        << "\tlv2:microVersion " << version[2].getIntValue() << " ;\n"
        << "\tui:ui <" << uiUri (info.uri) << "> ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
        << "\tlv2:extensionData state:interface ;\n"
        << "\tpg:mainInput <#input> ;\n"
        << "\tpg:mainOutput <#output> ;\n"
        << "\tlv2:port\n"
        << ports.joinIntoString (" ,\n") << " .\n";
    return ttl;
}

juce::String uiTurtle (juce::AudioProcessor& processor, const BundleInfo& info)
{
    juce::StringArray notifications;
    // One floatProtocol notification per parameter, keyed by the same symbol its control port
    // uses, so the host passes every control change on to the UI.
    for (auto* parameter : processor.getParameters())
        notifications.add ("\t\t[ ui:plugin <" + info.uri + "> ; lv2:symbol " + quoted (symbolOf (*parameter))
                           + " ; ui:protocol ui:floatProtocol ]");

    juce::String ttl (prefixes);
    // The UI requires instance access, through which it reaches the Instance and its processor,
    // plus a parent window and the idle interface.
    ttl << "<" << uiUri (info.uri) << ">\n"
        << "\ta ui:X11UI ;\n"
        << "\tlv2:requiredFeature ui:parent , ui:idleInterface , <http://lv2plug.in/ns/ext/instance-access> ;\n"
        << "\tlv2:optionalFeature ui:resize , ui:noUserResize ;\n"
        << "\tlv2:extensionData ui:idleInterface ;\n"
        << "\tui:portNotification\n"
        << notifications.joinIntoString (" ,\n") << " .\n";
    return ttl;
}

// Files are written without a byte order mark and with LF line ends. The && chain stops at the
// first failed step and returns false; files already written are left in place.
bool writeBundleData (juce::AudioProcessor& processor, const BundleInfo& info, const juce::File& folder)
{
    // clang-format off
    const auto write = [&folder] (const juce::String& name, const juce::String& text)
    { return folder.getChildFile (name).replaceWithText (text, false, false, "\n"); };
    // clang-format on
    return folder.createDirectory()
        && write ("manifest.ttl", manifestTurtle (info))
        && write (fileStem (info.binary) + ".ttl", pluginTurtle (processor, info))
        && write ("ui.ttl", uiTurtle (processor, info));
}
} // namespace carvello::lv2
