#include "TapeChannelDSP.h"

void TapeChannelDSP::prepare (double processingRate) { sampleRate = processingRate; }
void TapeChannelDSP::setDrive (float newDrive) { drive = newDrive; }
void TapeChannelDSP::setCharacter (double amount) { character = amount; }
void TapeChannelDSP::setWarmth (float newWarmth) { warmth = newWarmth; }
void TapeChannelDSP::reset() {}
double TapeChannelDSP::processSample (double x) { return x; }
