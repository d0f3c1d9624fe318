// The renderer's command line as main() receives it: raw bytes from the shell.

#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Options and their values are text; they are checked as UTF-8 before they become strings, as a
// string walker steps past the end of a malformed sequence. File names are bytes and stay so.
TEST (RenderArguments, OptionsMustBeUtf8AndFileNamesStayBytes)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        bool accepted;
        const char* says = "not UTF-8"; // when refused
    };
    const Case cases[] = {
        { "plain options", { "--drive", "40", "in.wav", "out.wav" }, true },
        { "UTF-8 file names", { "entr\xc3\xa9"
                                "e.wav",
                                "\xe2\x80\x93out.wav" },
          true },
        { "cut-short sequence in a file name", { "--drive=40", "in.wav", "out\xe2\x80" }, true },
        { "continuation byte alone in a file name", { "\x80"
                                                      "in.wav",
                                                      "out.wav" },
          true },
        { "Latin-1 file name", { "caf\xe9.wav", "out.wav" }, true },
        // Lead bytes that promise more bytes than follow.
        { "0xff run inside an option", { "--presprin\xff\xff\xff\xff", "in.wav", "out.wav" }, false },
        { "value after '=' not UTF-8", { "--preset=\xf0\x28\x8c\x28", "in.wav", "out.wav" }, false },
        { "separate value not UTF-8", { "--drive", "4\x80", "in.wav", "out.wav" }, false },
        { "program name not UTF-8", { "--program", "Hot\xff", "in.wav", "out.wav" }, false },
        // An unset shell variable: the working folder is no output file.
        { "empty output name", { "in.wav", "" }, false, "empty" },
        { "empty input name", { "", "out.wav" }, false, "empty" },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseRenderArguments (c.args);
        if (c.accepted)
        {
            ASSERT_TRUE (parsed.error.isEmpty()) << c.what << ": " << parsed.error;
            const auto& input = c.args[c.args.size() - 2];
            const auto& output = c.args.back();
            EXPECT_TRUE (parsed.options.input.size() > input.size()
                         && parsed.options.input.compare (parsed.options.input.size() - input.size() - 1, std::string::npos, "/" + input) == 0)
                << c.what << ": the bytes of the input's name are kept";
            EXPECT_TRUE (parsed.options.output.size() > output.size()
                         && parsed.options.output.compare (parsed.options.output.size() - output.size() - 1, std::string::npos, "/" + output) == 0)
                << c.what;
            EXPECT_EQ (parsed.options.output.front(), '/') << c.what << ": made absolute";
        }
        else
        {
            EXPECT_TRUE (parsed.error.contains (c.says)) << c.what << ": " << parsed.error;
        }
    }
}
