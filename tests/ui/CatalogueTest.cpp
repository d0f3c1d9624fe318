/*
 * Checks the two embedded resource tables: BinaryData, which holds both finishes of every
 * catalogue picture plus three fonts, and BrindleContextAssets, which holds the panel pictures and
 * a font. The tests cover the table sizes, that each picture decodes at its tabled size with
 * alpha, that each aged picture matches its modern twin's size, and that the shared font is
 * byte-identical in both tables. They also check that near-miss or null names give null with size
 * zero, and that resource names map back to their source file names.
 */
#include "CataloguePictures.h"

#include <BrindleContextAssets.h>
#include <gtest/gtest.h>

#include <cstring>

using cv::ui::test::decodePicture;
using cv::ui::test::pictureTable;
using cv::ui::test::resourceName;

TEST (Catalogue, TablesHoldTheExpectedNumberOfResources)
{
    EXPECT_EQ (pictureTable().size(), 49u);
    // 2 * 49 + 3 = 101: each of the 49 pictures once per finish, plus the three fonts checked
    // below.
    EXPECT_EQ (BinaryData::namedResourceListSize, 2 * 49 + 3);
    // Four entries: the three panel pictures listed in PanelPicturesDecodeAtTheirSizes plus the
    // Medium font.
    EXPECT_EQ (BrindleContextAssets::namedResourceListSize, 4);
}

TEST (Catalogue, EveryPictureOfBothFinishesDecodesAtItsTabledSize)
{
    for (const bool vintage : { false, true })
    {
        for (const auto& row : pictureTable())
        {
            const auto name = resourceName (row, vintage);
            SCOPED_TRACE (name.toStdString());

            int size = 0;
            // A fatal assertion returns from the whole test body, so one missing picture stops the
            // remaining rows and finishes too.
            ASSERT_NE (BinaryData::getNamedResource (name.toRawUTF8(), size), nullptr);
            EXPECT_GT (size, 0);

            const auto picture = decodePicture (name);
            ASSERT_TRUE (picture.isValid());
            EXPECT_EQ (picture.getWidth(), row.width());
            EXPECT_EQ (picture.getHeight(), row.height());
            // Every picture must carry an alpha channel, plates included, even where it is fully
            // opaque.
            EXPECT_TRUE (picture.hasAlphaChannel());
        }
    }
}

TEST (Catalogue, EachAgedPictureHasItsModernTwinsSize)
{
    for (const auto& row : pictureTable())
    {
        SCOPED_TRACE (row.name);
        const auto modern = decodePicture (resourceName (row, false));
        const auto aged = decodePicture (resourceName (row, true));
        // A missing picture decodes to an invalid image with empty bounds, and two of those
        // compare equal, so absence is caught only by the test above.
        EXPECT_EQ (aged.getBounds(), modern.getBounds());
    }
}

TEST (Catalogue, FontsAreEmbeddedInBothTables)
{
    for (const char* name : { "SpaceGroteskRegular_ttf", "SpaceGroteskMedium_ttf", "SpaceGroteskBold_ttf" })
    {
        SCOPED_TRACE (name);
        int size = 0;
        ASSERT_NE (BinaryData::getNamedResource (name, size), nullptr);
        // The size floor rejects an empty or cut-off font entry that a non-null check alone would
        // pass.
        EXPECT_GT (size, 10000);
    }

    int appSize = 0, contextSize = 0;
    const auto* app = BinaryData::getNamedResource ("SpaceGroteskMedium_ttf", appSize);
    const auto* context = BrindleContextAssets::getNamedResource ("SpaceGroteskMedium_ttf", contextSize);
    ASSERT_NE (context, nullptr);
    // Sizes are compared first so that memcmp reads the same length from both blocks; app is
    // non-null because the loop above asserted it.
    ASSERT_EQ (contextSize, appSize);
    EXPECT_EQ (std::memcmp (app, context, (size_t) appSize), 0);
}

TEST (Catalogue, PanelPicturesDecodeAtTheirSizes)
{
    struct Row
    {
        const char* name;
        int width, height;
    };
    // Panel pictures are not in pictureTable, so their expected pixel sizes are listed here.
    for (const auto& row : { Row { "context_png", 800, 640 },
                             Row { "context_button_up_png", 480, 112 },
                             Row { "context_button_down_png", 480, 112 } })
    {
        SCOPED_TRACE (row.name);
        int size = 0;
        const auto* data = BrindleContextAssets::getNamedResource (row.name, size);
        ASSERT_NE (data, nullptr);
        const auto picture = juce::ImageCache::getFromMemory (data, size);
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (picture.getWidth(), row.width);
        EXPECT_EQ (picture.getHeight(), row.height);
    }
}

TEST (Catalogue, UnknownNamesYieldNothing)
{
    // Near misses: no suffix, a file name, wrong case, a vintage prefix on a panel picture, a
    // doubled prefix, and an empty name.
    for (const char* name : { "", "plate", "plate.png", "Plate_png", "vintage_context_png", "key_save_latched_png",
                              "vintage_vintage_plate_png", "no_such_picture_png" })
    {
        SCOPED_TRACE (name);
        // Size starts at a non-zero value so the test proves that a miss writes zero rather than
        // leaving it untouched.
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);

        size = 123;
        EXPECT_EQ (BrindleContextAssets::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    int size = 123;
    // A null name must be handled like an unknown one.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_FALSE (decodePicture ("no_such_picture_png").isValid());
}

TEST (Catalogue, OriginalFilenamesAreTheSourceFileNames)
{
    struct Row
    {
        const char* resource;
        const char* file;
    };
    // Resource names turn the dot into an underscore and drop hyphens, e.g.
    // SpaceGrotesk-Medium.ttf becomes SpaceGroteskMedium_ttf; these rows check the mapping back.
    for (const auto& row : { Row { "plate_png", "plate.png" },
                             Row { "vintage_plate_png", "vintage_plate.png" },
                             Row { "key_size150_latched_png", "key_size150_latched.png" },
                             Row { "SpaceGroteskMedium_ttf", "SpaceGrotesk-Medium.ttf" },
                             Row { "SpaceGroteskRegular_ttf", "SpaceGrotesk-Regular.ttf" },
                             Row { "SpaceGroteskBold_ttf", "SpaceGrotesk-Bold.ttf" } })
    {
        SCOPED_TRACE (row.resource);
        const auto* file = BinaryData::getNamedResourceOriginalFilename (row.resource);
        ASSERT_NE (file, nullptr);
        EXPECT_STREQ (file, row.file);
    }

    const auto* panel = BrindleContextAssets::getNamedResourceOriginalFilename ("context_button_down_png");
    ASSERT_NE (panel, nullptr);
    EXPECT_STREQ (panel, "context_button_down.png");
}
