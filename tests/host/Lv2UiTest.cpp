// The LV2 editor in a bare UI host: a window of the host's as parent, the plug-in instance reached
// through instance access, control values going both ways. Needs a display (run under xvfb-run).

#include "Lv2BareHost.h"

#include "lv2/instance-access/instance-access.h"
#include "lv2/ui/ui.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace
{
using namespace hosttest;

class Lv2Ui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! pluginPath().getFileName().endsWith (".lv2"))
            GTEST_SKIP() << "LV2 only";
        display = std::getenv ("DISPLAY") != nullptr ? XOpenDisplay (nullptr) : nullptr;
        if (display == nullptr)
            GTEST_SKIP() << "no display";
        // Like a host's toolkit, carry on after X errors: without a window manager, as here, the
        // framework asks for window manager properties that do not exist.
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        // The host's own window, made the way a host toolkit would.
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1300, 900, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);

        host = std::make_unique<BareLv2Host> (pluginPath());
        ASSERT_TRUE (host->ready());
        host->run();

        const auto entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (host->library(), "lv2ui_descriptor"));
        ASSERT_NE (entry, nullptr);
        descriptor = entry (0);
        ASSERT_NE (descriptor, nullptr);
        EXPECT_EQ (juce::String (descriptor->URI), carvelloLv2Uri + ":UI");

        instanceFeature = { LV2_INSTANCE_ACCESS_URI, host->handle() };
        parentFeature = { LV2_UI__parent, reinterpret_cast<void*> (parent) };
        mapFeature = { LV2_URID__map, host->uridMap() };
        resizeFeature = { LV2_UI__resize, &resize };
        const LV2_Feature* features[] { &instanceFeature, &parentFeature, &mapFeature, &resizeFeature, nullptr };
        ui = descriptor->instantiate (descriptor, carvelloLv2Uri.toRawUTF8(), pluginPath().getFullPathName().toRawUTF8(),
                                      &Lv2Ui::write, this, &widget, features);
        ASSERT_NE (ui, nullptr);
        idle = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
        ASSERT_NE (idle, nullptr);
    }

    void TearDown() override
    {
        if (ui != nullptr)
            descriptor->cleanup (ui);
        host.reset();
        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
    }

    /** Gives the UI the host's idle calls for a while, as a host's UI loop does. */
    void idleFor (int milliseconds)
    {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
        {
            idle->idle (ui);
            juce::Thread::sleep (10);
        }
    }

    /** The values the UI wrote to the host, by port symbol. */
    Values written() const
    {
        Values result;
        for (const auto& [symbol, port] : host->ports)
            if (const auto it = writes.find (port.index); it != writes.end())
                result[symbol] = it->second;
        return result;
    }

    void portEvent (const char* symbol, float value)
    {
        descriptor->port_event (ui, host->ports.at (symbol).index, sizeof (float), 0, &value);
    }

    static void write (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        auto& self = *static_cast<Lv2Ui*> (controller);
        if (protocol == 0 && size == sizeof (float))
            self.writes[port] = *static_cast<const float*> (buffer);
        else
            ++self.otherWrites;
    }

    std::unique_ptr<BareLv2Host> host;
    Display* display = nullptr;
    Window parent = 0;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2UI_Handle ui = nullptr;
    LV2UI_Widget widget = nullptr;
    std::map<uint32_t, float> writes;
    int otherWrites = 0;
    juce::Point<int> requestedSize;
    LV2UI_Resize resize { this, [] (LV2UI_Feature_Handle h, int w, int hgt) {
                             static_cast<Lv2Ui*> (h)->requestedSize = { w, hgt };
                             return 0;
                         } };
    LV2_Feature instanceFeature {}, parentFeature {}, mapFeature {}, resizeFeature {};
};

TEST_F (Lv2Ui, OpensInTheHostsWindowAtTheEditorsSize)
{
    EXPECT_NE (widget, nullptr);
    // The window at 100 %: the editor's 1200 by 800 units.
    EXPECT_EQ (requestedSize, juce::Point<int> (1200, 800));
}

TEST_F (Lv2Ui, HoldsItsWindowAtTheEditorsSize)
{
    // suil sizes the window to its own widget within these hints, and sizes the widget from the
    // natural size: without them the host stretched the window after the editor shrank.
    idleFor (500);
    XSizeHints hints {};
    long supplied = 0;
    ASSERT_NE (XGetWMNormalHints (display, (Window) reinterpret_cast<uintptr_t> (widget), &hints, &supplied), 0);
    const long wanted = PMinSize | PMaxSize | PBaseSize;
    EXPECT_EQ (hints.flags & wanted, wanted);
    EXPECT_EQ (juce::Point<int> (hints.min_width, hints.min_height), juce::Point<int> (1200, 800));
    EXPECT_EQ (juce::Point<int> (hints.max_width, hints.max_height), juce::Point<int> (1200, 800));
    EXPECT_EQ (juce::Point<int> (hints.base_width, hints.base_height), juce::Point<int> (1200, 800));
}

TEST_F (Lv2Ui, TellsTheHostEveryValueItHoldsWhenItOpens)
{
    // The host left its ports at their defaults while a state of earlier builds set other values.
    ASSERT_EQ (host->restoreEarlierBuildsState ({ { "drive", 80.0 }, { "character", 1.0 } }), LV2_STATE_SUCCESS);
    idleFor (200);
    EXPECT_TRUE (sameValues (written(), with (defaults, { { "drive", 80 }, { "character", 1 } })));
    EXPECT_EQ (otherWrites, 0);
}

TEST_F (Lv2Ui, HostValuesReachTheParametersAndChangesGoBackToTheHost)
{
    idleFor (200);
    writes.clear();

    // A value the host sends reaches the parameter, and is not sent back as a change.
    portEvent ("drive", 80.0f);
    portEvent ("character", 1.0f);
    idleFor (200);
    EXPECT_TRUE (sameValues (host->savedValues(), with (defaults, { { "drive", 80 }, { "character", 1 } })));
    EXPECT_TRUE (writes.empty()) << writes.size() << " values sent back";

    // Values that change inside the plug-in (a program loaded on its face, a restored state)
    // reach the host's ports.
    ASSERT_EQ (host->restoreEarlierBuildsState ({ { "warmth", 10.0 }, { "outputDb", -6.0 } }), LV2_STATE_SUCCESS);
    idleFor (200);
    EXPECT_TRUE (sameValues (written(), { { "warmth", 10 }, { "outputDb", -6 } }));
}
} // namespace
