#include "PluginEditor.h"

#include "CvHostKeys.h"

// The processor's editor is made here, in the layer that draws it: the processor knows nothing of
// the face.
juce::AudioProcessorEditor* CarvelloAudioProcessor::createEditor() { return new CarvelloAudioProcessorEditor (*this); }

std::function<juce::Rectangle<int> (const juce::Component&)> CarvelloAudioProcessorEditor::usableScreenArea =
    [] (const juce::Component& window) {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto* display = window.isShowing() ? displays.getDisplayForRect (window.getScreenBounds())
                                                 : displays.getPrimaryDisplay();
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    };

CarvelloAudioProcessorEditor::CarvelloAudioProcessorEditor (CarvelloAudioProcessor& p)
    : AudioProcessorEditor (p),
      processor (p),
      skinPrefetch (cv::ui::showsVintage (p)),
      surface (p)
{
    setLookAndFeel (&surface.getLookAndFeel());
    addAndMakeVisible (surface);
    setResizable (false, false);
    setWantsKeyboardFocus (false);
    surface.onScaleChanged = [this] { applyStoredScale(); };
    surface.windowFits = [this] (double scale) { return windowFits (scale); };
    surface.refreshAll(); // the size keys latch to the size the screen allows
    // In a host the unused keys are the host's; the Standalone's window has no host around it.
    if (p.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        surface.passKeyToHost = [this] (const juce::KeyPress& key) {
            auto* peer = getPeer();
            return peer != nullptr && cv::ui::passKeyToHost (*peer, key);
        };
    applyStoredScale();
}

CarvelloAudioProcessorEditor::~CarvelloAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
}

void CarvelloAudioProcessorEditor::applyStoredScale()
{
    const auto scale = surface.shownScale();
    setBounds (getX(), getY(), juce::roundToInt (1200.0 * scale), juce::roundToInt (800.0 * scale));
}

bool CarvelloAudioProcessorEditor::windowFits (double scale) const
{
    const auto area = usableScreenArea ? usableScreenArea (*this) : juce::Rectangle<int>();
    if (area.isEmpty())
        return true;

    // What the window around the editor adds: a host's own bar (the Standalone's), the title bar.
    int frameWidth = 0, frameHeight = 0;
    if (const auto* top = getTopLevelComponent(); top != this)
    {
        frameWidth = top->getWidth() - getWidth();
        frameHeight = top->getHeight() - getHeight();
    }
    if (auto* peer = getPeer())
    {
        if (const auto frame = peer->getFrameSizeIfPresent())
        {
            frameWidth += (*frame).getLeftAndRight();
            frameHeight += (*frame).getTopAndBottom();
        }
    }
    return juce::roundToInt (1200.0 * scale) + frameWidth <= area.getWidth()
        && juce::roundToInt (800.0 * scale) + frameHeight <= area.getHeight();
}

void CarvelloAudioProcessorEditor::resized()
{
    const auto s = (float) getWidth() / 1200.0f;
    surface.setBounds (0, 0, 1200, 800);
    surface.setTransform (std::abs (s - 1.0f) < 0.0001f ? juce::AffineTransform()
                                                        : juce::AffineTransform::scale (s));
}

void CarvelloAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (cv::ui::Palette::shell0);
}

void CarvelloAudioProcessorEditor::parentHierarchyChanged()
{
    // The software renderer draws the photographic face identically on every host.
    if (auto* peer = getPeer())
        peer->setCurrentRenderingEngine (0);
    // In its window the frame and the screen are known: the size may have to come down.
    applyStoredScale();
}
