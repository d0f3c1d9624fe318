#include "brindle_context.h"

#include <BrindleContextAssets.h>

#include <algorithm>

#include "brindle_NineSlice.cpp"
#include "brindle_LookAndFeel.cpp"
#include "brindle_LookAndFeelMenus.cpp"
#include "brindle_Overlay.cpp"
#include "brindle_FileOverlay.cpp"
#include "brindle_FileOverlayCommit.cpp"
#include "brindle_InfoOverlay.cpp"
