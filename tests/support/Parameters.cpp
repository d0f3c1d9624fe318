#include "Parameters.h"

#include <gtest/gtest.h>

namespace carvello::test
{
void setPlain (CarvelloAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

float plain (CarvelloAudioProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

void setEveryParameter (CarvelloAudioProcessor& p, const PlainValues& values)
{
    for (size_t i = 0; i < parameterIds.size(); ++i)
        setPlain (p, parameterIds[i], values[i]);
}

void expectEveryDefault (CarvelloAudioProcessor& p)
{
    ASSERT_EQ (p.getParameters().size(), (int) parameterIds.size());
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr) << parameter->getName (64);
        EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->getParameterID();
    }
}
} // namespace carvello::test
