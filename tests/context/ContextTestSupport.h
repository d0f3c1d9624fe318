#pragma once

#include "support/HeadlessWindow.h"
#include "support/Mouse.h"
#include "support/Pictures.h"

#include <brindle_context/brindle_context.h>
#include <gtest/gtest.h>

namespace contexttest
{
// The shared test support: pictures, mouse input, the display-less window.
using namespace carvello::test;

/** A fresh, empty folder below the test run's temporary HOME. */
juce::File makeFixtureFolder (const juce::String& name);
} // namespace contexttest
