# Tests that treat the built plug-ins the way third-party hosts do.
# (Filled in with the hosting tests.)
