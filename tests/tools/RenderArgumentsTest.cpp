// The renderer's command line as main() receives it: raw bytes from the shell.

#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST (RenderArguments, RefusesBytesThatAreNotUtf8BeforeReadingThem)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        bool accepted;
    };
    const Case cases[] = {
        { "plain options", { "--drive", "40", "in.wav", "out.wav" }, true },
        { "UTF-8 file names", { "entr\xc3\xa9"
                                "e.wav",
                                "\xe2\x80\x93out.wav" },
          true },
        // Lead bytes that promise more bytes than follow: a string walker steps past the end.
        { "0xff run inside an option", { "--presprin\xff\xff\xff\xff", "in.wav", "out.wav" }, false },
        { "cut-short sequence at the end", { "--drive=40", "in.wav", "out\xe2\x80" }, false },
        { "continuation byte alone", { "\x80"
                                       "in.wav",
                                       "out.wav" },
          false },
        { "value after '=' not UTF-8", { "--preset=\xf0\x28\x8c\x28", "in.wav", "out.wav" }, false },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseRenderArguments (c.args);
        if (c.accepted)
        {
            EXPECT_TRUE (parsed.error.isEmpty()) << c.what << ": " << parsed.error;
        }
        else
        {
            EXPECT_TRUE (parsed.error.contains ("not UTF-8")) << c.what << ": " << parsed.error;
        }
    }
}
