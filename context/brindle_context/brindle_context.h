/*
BEGIN_JUCE_MODULE_DECLARATION
  ID:               brindle_context
  vendor:           Brindle Audio
  version:          1.0.0
  name:             Brindle context panels
  description:      In-window panels shared by Brindle Audio products: look-and-feel, nine-slice, file and info panels.
  license:          Proprietary
  minimumCppStandard: 17
  dependencies:     juce_gui_basics
END_JUCE_MODULE_DECLARATION
*/
#pragma once
#define BRINDLE_CONTEXT_H_INCLUDED

#include <juce_gui_basics/juce_gui_basics.h>

#include "compat/brindle_FontCompat.h"
#include "brindle_NineSlice.h"
#include "brindle_LookAndFeel.h"
#include "brindle_Overlay.h"
#include "brindle_FileOverlay.h"
#include "brindle_InfoOverlay.h"
