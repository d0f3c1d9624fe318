#pragma once

/** Tape model of one channel, run at the oversampled rate in double precision.
    (Pass-through until the tape model lands.) */
class TapeChannelDSP
{
public:
    /** Sets the processing rate (eight times the host rate) and designs the fixed filters. */
    void prepare (double processingRate);
    /** Sets the drive amount, 0 to 1. */
    void setDrive (float newDrive);
    /** Sets the character amount, 0 (MODERN) to 1 (VINTAGE). */
    void setCharacter (double amount);
    /** Sets the head-bump amount, 0 to 1. */
    void setWarmth (float newWarmth);
    /** Clears every filter and detector state, keeping the coefficients. */
    void reset();
    /** Processes one oversampled sample. */
    double processSample (double x);

    double sampleRate = 44100.0;
    float drive = 0.35f;
    float warmth = 0.5f;
    double character = 0.0;
};
