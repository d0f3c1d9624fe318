#include "PluginProcessor.h"

int main() { return 0; }
