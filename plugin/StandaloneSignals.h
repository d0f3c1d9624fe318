#pragma once

/** The Standalone application and the signals that end a desktop session. */
namespace StandaloneSignals
{
/** From now on SIGTERM, SIGHUP and SIGINT (logout, shutdown, `kill`, Ctrl+C in a terminal) end
    the Standalone as closing its window does: the settings and the plug-in's state are written
    first, on the message thread. A second such signal ends it at once. Only the first call does
    anything; call it only in the Standalone application. */
void quitLikeACloseOnSignals();
} // namespace StandaloneSignals
