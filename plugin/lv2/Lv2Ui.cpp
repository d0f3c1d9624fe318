#include "Lv2Instance.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cmath>
#include <cstring>

namespace carvello::lv2
{
namespace
{
bool sameValue (const juce::AudioProcessorParameter& parameter, float a, float b)
{
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
    const float span = ranged != nullptr ? ranged->getNormalisableRange().getRange().getLength() : 1.0f;
    return std::abs (a - b) <= 1.0e-5f * span;
}

/** The editor in the host's window. Edits reach the host through its control ports; the values
    the host sends for them reach the parameters. While it exists the host's UI thread runs the
    framework's messages, in the idle calls. */
class Ui final : private juce::Component, private juce::ComponentListener, private juce::Timer
{
public:
    Ui (Instance& pluginIn, void* parent, LV2UI_Write_Function writeIn, LV2UI_Controller controllerIn,
        const LV2UI_Resize* resizeIn)
        : plugin (pluginIn), write (writeIn), controller (controllerIn), resize (resizeIn)
    {
        auto& processor = plugin.getProcessor();
        parameters = processor.getParameters();
        // Nothing heard from the host yet: the first tick tells it every value the plug-in holds.
        hostValues.assign ((size_t) parameters.size(), std::nanf (""));

        editor.reset (processor.createEditorIfNeeded());
        if (editor == nullptr)
            return;
        setOpaque (true);
        setSize (editor->getWidth(), editor->getHeight());
        addAndMakeVisible (*editor);
        addToDesktop (0, parent);
        editor->addComponentListener (this);
        setVisible (true);
        requestHostSize();
        startTimer (30);
    }

    ~Ui() override
    {
        stopTimer();
        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            plugin.getProcessor().editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    bool ready() const { return editor != nullptr; }
    void* widget() { return getWindowHandle(); }

    void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    {
        const int index = plugin.getLayout().parameterAt (port);
        if (index < 0 || format != 0 || size != sizeof (float) || buffer == nullptr)
            return;
        const float value = *static_cast<const float*> (buffer);
        if (! std::isfinite (value))
            return;
        hostValues[(size_t) index] = value;
        auto& parameter = *parameters.getUnchecked (index);
        if (! sameValue (parameter, plainValueOf (parameter, parameter.getValue()), value))
            parameter.setValueNotifyingHost (normalisedValueOf (parameter, value));
    }

    void idle() { eventLoop.processPendingEvents(); }

private:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    /** Tells the host every value that the editor or a program load changed since it last heard. */
    void timerCallback() override
    {
        // The framework rewrites the window's size hints as it shows or moves the window.
        if (holdTicks > 0)
        {
            --holdTicks;
            holdWindowSize (getWindowHandle(), getWidth(), getHeight());
        }

        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto& parameter = *parameters.getUnchecked (i);
            float value = plainValueOf (parameter, parameter.getValue());
            if (std::isnan (hostValues[(size_t) i]) || ! sameValue (parameter, value, hostValues[(size_t) i]))
            {
                hostValues[(size_t) i] = value;
                write (controller, plugin.getLayout().parameter (i), sizeof (float), 0, &value);
            }
        }
    }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            requestHostSize();
    }

    /** The editor sets its own size (its scale keys): the window follows, and the host is asked to. */
    void requestHostSize()
    {
        setSize (editor->getWidth(), editor->getHeight());
        holdWindowSize (getWindowHandle(), getWidth(), getHeight());
        holdTicks = 10;
        if (resize != nullptr && resize->ui_resize != nullptr)
            resize->ui_resize (resize->handle, getWidth(), getHeight());
    }

    HostEventLoop eventLoop;
    Instance& plugin;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Resize* resize;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::vector<float> hostValues;
    int holdTicks = 0;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

Ui* uiOf (LV2UI_Handle handle) { return static_cast<Ui*> (handle); }

const LV2UI_Idle_Interface idleInterface { [] (LV2UI_Handle h) {
    uiOf (h)->idle();
    return 0;
} };

const juce::String uiUriText = uiUri (CARVELLO_LV2_URI);

const LV2UI_Descriptor uiDescriptor {
    uiUriText.toRawUTF8(),
    [] (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write, LV2UI_Controller controller,
        LV2UI_Widget* widget, const LV2_Feature* const* features) -> LV2UI_Handle {
        auto* plugin = featureData<Instance*> (features, LV2_INSTANCE_ACCESS_URI);
        auto* parent = featureData<void*> (features, LV2_UI__parent);
        if (plugin == nullptr || parent == nullptr || write == nullptr || widget == nullptr)
            return nullptr;

        // The host's UI thread runs the framework's messages from here on.
        const HostEventLoop eventLoop;
        auto ui = std::make_unique<Ui> (*plugin, parent, write, controller,
                                        featureData<const LV2UI_Resize*> (features, LV2_UI__resize));
        if (! ui->ready())
            return nullptr;
        *widget = ui->widget();
        return ui.release();
    },
    [] (LV2UI_Handle h) {
        const HostEventLoop eventLoop;
        delete uiOf (h);
    },
    [] (LV2UI_Handle h, uint32_t port, uint32_t size, uint32_t format, const void* buffer) { uiOf (h)->portEvent (port, size, format, buffer); },
    [] (const char* uri) -> const void* { return std::strcmp (uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr; },
};
} // namespace
} // namespace carvello::lv2

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? &carvello::lv2::uiDescriptor : nullptr;
}
