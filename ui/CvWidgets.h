#pragma once

#include "CvFonts.h"
#include "CvSkin.h"
#include "CvTheme.h"

// The widgets of the face; every user of a widget includes this header.
#include "CvDragTarget.h"
#include "CvHintSource.h"
#include "CvKey.h"
#include "CvKnob.h"
#include "CvLegend.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace cv::ui
{
/** Component property that selects the aged finish for a component and everything below it. */
inline const juce::Identifier vintageFinishProp { "cvVintageFinish" };

/** The skin a component draws with: the nearest ancestor's (or its own) finish property, else modern. */
const Skin& skinFor (const juce::Component& component);

/** Paints the part of the plate that lies under a widget placed on the surface, so the widget
    looks like a window onto the panel; a flat layout::plate fill when the plate is missing. */
void drawPlateBackdrop (juce::Graphics& g, const juce::Component& widget);
} // namespace cv::ui
