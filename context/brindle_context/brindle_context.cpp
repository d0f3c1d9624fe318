#include "brindle_context.h"

#include <BrindleContextAssets.h>

#include <algorithm>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

#include "brindle_NineSlice.cpp"
#include "brindle_LookAndFeel.cpp"
#include "brindle_LookAndFeelMenus.cpp"
#include "brindle_Overlay.cpp"
#include "brindle_FileOverlay.cpp"
#include "brindle_FileOverlayCommit.cpp"
#include "brindle_InfoOverlay.cpp"
