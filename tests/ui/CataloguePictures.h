#pragma once

#include "ui/CvCatalogue.h"

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace cv::ui::test
{
/** One picture of a finish: its name, its rectangle and (twice that) its pixel size. */
using PictureRow = cv::ui::catalogue::Picture;

/** The 49 pictures of one finish, as the editor's catalogue lists them. */
inline const std::vector<PictureRow>& pictureTable()
{
    static const auto rows = cv::ui::catalogue::pictures();
    return rows;
}

/** The resource name of a picture in a finish ("vintage_plate_png"). */
inline juce::String resourceName (const PictureRow& row, bool vintage)
{
    return juce::String (vintage ? "vintage_" : "") + row.name + "_png";
}

/** Decodes a picture straight from the catalogue (invalid when absent). */
inline juce::Image decodePicture (const juce::String& name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}
} // namespace cv::ui::test
