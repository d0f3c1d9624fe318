// carvello-measure, run briefly: the files of every kind, and what they say about the sound.

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace
{
using namespace rendertest;

const juce::String measurePath = CARVELLO_MEASURE_PATH;

/** A CSV file of numbers under a header of column names. */
struct Csv
{
    juce::StringArray columns;
    std::vector<std::vector<double>> rows;

    /** Every value of the named column (empty when there is no such column). */
    std::vector<double> column (const juce::String& name) const
    {
        std::vector<double> values;
        const int index = columns.indexOf (name);
        if (index >= 0)
            for (const auto& row : rows)
                values.push_back (row[(size_t) index]);
        return values;
    }
};

/** Reads a CSV; nothing when a row is not as long as the header or holds anything but finite numbers. */
std::optional<Csv> readCsv (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString().trimEnd());
    if (lines.isEmpty())
        return std::nullopt;
    Csv csv;
    csv.columns.addTokens (lines[0], ",", {});
    for (int i = 1; i < lines.size(); ++i)
    {
        juce::StringArray cells;
        cells.addTokens (lines[i], ",", {});
        if (cells.size() != csv.columns.size())
            return std::nullopt;
        std::vector<double> row;
        for (const auto& cell : cells)
        {
            char* end = nullptr;
            const double value = std::strtod (cell.toRawUTF8(), &end);
            if (cell.isEmpty() || *end != '\0' || ! std::isfinite (value))
                return std::nullopt;
            row.push_back (value);
        }
        csv.rows.push_back (row);
    }
    return csv;
}

/** Runs one kind into a scratch folder and reads every file it wrote, by name. */
struct Measured
{
    ScratchFolder scratch;
    RunResult result;
    std::map<juce::String, Csv> files;

    explicit Measured (const juce::String& kind, bool brief = true)
    {
        juce::StringArray command { measurePath, scratch.folder.getFullPathName(), kind };
        if (brief)
            command.insert (1, "--brief");
        result = run (command, juce::ChildProcess::wantStdErr);
        for (const auto& name : scratch.fileNames())
            if (auto csv = readCsv (scratch.file (name)))
                files[name] = *csv;
    }

    const Csv& operator[] (const juce::String& name) { return files[name]; }
};

/** The value of a column at the row whose first column is nearest to x. */
double at (const Csv& csv, const juce::String& column, double x)
{
    const auto keys = csv.column (csv.columns[0]);
    const auto values = csv.column (column);
    size_t best = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        if (std::abs (keys[i] - x) < std::abs (keys[best] - x))
            best = i;
    return values.at (best);
}

/** The highest value of a column over the rows whose first column lies in [low, high], and that first column. */
std::pair<double, double> peakIn (const Csv& csv, const juce::String& column, double low, double high)
{
    const auto keys = csv.column (csv.columns[0]);
    const auto values = csv.column (column);
    std::pair<double, double> peak { -HUGE_VAL, 0.0 };
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] >= low && keys[i] <= high && values[i] > peak.first)
            peak = { values[i], keys[i] };
    return peak;
}

const char* const characters[] = { "modern", "vintage" };

//==============================================================================
// What each kind must show about the sound, checked on the brief run.

void responseFacts (Measured& m)
{
    const auto& drive = m["response.csv"];
    for (const auto& row : drive.rows)
        if (row[0] <= 10100.0)
        {
            EXPECT_NEAR (at (drive, "drive0_modern_db", row[0]), 0.0, 0.5) << "DRIVE 0 MODERN is flat to 10 kHz, at " << row[0] << " Hz";
        }
    // VINTAGE closes the highs even at zero drive.
    EXPECT_LT (at (drive, "drive0_vintage_db", 16000.0), at (drive, "drive0_modern_db", 16000.0) - 1.5);
    for (const juce::String c : characters)
    {
        // More drive, more small-signal gain through the curve: over 10 dB at full drive.
        EXPECT_LT (at (drive, "drive0_" + c + "_db", 1000.0), at (drive, "drive35_" + c + "_db", 1000.0)) << c;
        EXPECT_LT (at (drive, "drive35_" + c + "_db", 1000.0), at (drive, "drive70_" + c + "_db", 1000.0)) << c;
        EXPECT_GT (at (drive, "drive100_" + c + "_db", 1000.0), at (drive, "drive0_" + c + "_db", 1000.0) + 10.0) << c;
    }

    // The head bump: above 1 kHz's gain below 300 Hz, growing with WARMTH, an octave lower in VINTAGE.
    const auto& warmth = m["warmth.csv"];
    const auto bump = [&] (const juce::String& column) { return peakIn (warmth, column, 0.0, 300.0).first - at (warmth, column, 1000.0); };
    for (const juce::String c : characters)
    {
        EXPECT_LT (bump ("warmth0_" + c + "_db"), 0.5) << c;
        EXPECT_GT (bump ("warmth50_" + c + "_db"), 1.5) << c;
        EXPECT_GT (bump ("warmth100_" + c + "_db"), bump ("warmth50_" + c + "_db") + 1.0) << c;
    }
    const double modernBumpHz = peakIn (warmth, "warmth100_modern_db", 0.0, 300.0).second;
    const double vintageBumpHz = peakIn (warmth, "warmth100_vintage_db", 0.0, 300.0).second;
    EXPECT_GE (modernBumpHz, 60.0);
    EXPECT_LE (modernBumpHz, 130.0);
    EXPECT_GE (vintageBumpHz, 30.0);
    EXPECT_LT (vintageBumpHz, modernBumpHz);
}

void levelFacts (Measured& m)
{
    const auto& levels = m["levels.csv"];
    const auto& thdn = m["thdn.csv"];
    // DRIVE 0 passes small signals at unity gain, the level rising dB for dB.
    EXPECT_NEAR (at (levels, "drive0_modern_dbfs", -36.0), -36.0, 0.2);
    EXPECT_NEAR (at (levels, "drive0_modern_dbfs", -12.0) - at (levels, "drive0_modern_dbfs", -24.0), 12.0, 0.2);
    for (const juce::String c : characters)
    {
        // At full drive the curve bends over: 12 dB more input from -6 dBFS gives under 3 dB more output.
        EXPECT_LT (at (levels, "drive100_" + c + "_dbfs", 6.0) - at (levels, "drive100_" + c + "_dbfs", -6.0), 3.0) << c;
        for (const juce::String drive : { "35", "70", "100" })
        {
            const auto column = "drive" + drive + "_" + c + "_db";
            EXPECT_GT (at (thdn, column, 0.0), at (thdn, column, -30.0) + 10.0) << column;
            double previous = -HUGE_VAL;
            for (const auto& row : thdn.rows)
                if (row[0] <= -6.0)
                {
                    const double value = at (thdn, column, row[0]);
                    EXPECT_GT (value, previous - 0.5) << column << " falls at " << row[0] << " dBFS";
                    previous = value;
                }
        }
    }
}

void harmonicFacts (Measured& m)
{
    const auto& harmonics = m["harmonic-levels.csv"];
    const auto power = [&] (const juce::String& column, int first, int last) {
        double sum = 0.0;
        for (int n = first; n <= last; ++n)
            sum += std::pow (10.0, at (harmonics, column, n) / 10.0);
        return 10.0 * std::log10 (sum);
    };
    for (const juce::String c : characters)
    {
        const auto column = c + "_dbc";
        // The bias gives even harmonics beside the odd ones, and the series falls off.
        EXPECT_GT (at (harmonics, column, 2), -40.0) << c;
        EXPECT_GT (at (harmonics, column, 3), -40.0) << c;
        EXPECT_GT (power (column, 2, 3), power (column, 8, 10) + 15.0) << c;
        // The spectrum's loudest line is the fundamental.
        EXPECT_NEAR (peakIn (m["harmonics.csv"], c + "_dbfs", 0.0, 24000.0).second, 100.0, 6.0) << c;
    }
    // VINTAGE saturates earlier.
    EXPECT_GT (power ("vintage_dbc", 2, 10), power ("modern_dbc", 2, 10));
}

void wowFacts (Measured& m)
{
    const auto& summary = m["wow-summary.csv"];
    const auto rms = [&] (double wow, double vintage) {
        for (const auto& row : summary.rows)
            if (row[0] == wow && row[1] == vintage)
                return row[2];
        return 0.0;
    };
    for (const double vintage : { 0.0, 1.0 })
        EXPECT_GT (rms (100, vintage), 4.0 * rms (20, vintage)) << "vintage " << vintage;
    EXPECT_GT (rms (100, 1.0), rms (100, 0.0)) << "VINTAGE drifts more";
    for (const auto& row : summary.rows)
    {
        EXPECT_GT (row[2], 0.0);
        EXPECT_LT (row[3], row[0] <= 20.0 ? 2.0 : 30.0) << "peak deviation in cents at WOW " << row[0];
    }
    // Wow and flutter are slow: the deviation's strongest line lies below 15 Hz.
    for (const juce::String c : characters)
        EXPECT_LT (peakIn (m["wow-spectrum.csv"], "wow100_" + c + "_cents", 0.0, 100.0).second, 15.0) << c;
}

void autoGainFacts (Measured& m)
{
    const auto& table = m["autogain.csv"];
    for (const auto& row : table.rows)
        for (const juce::String c : characters)
            EXPECT_NEAR (at (table, c + "_on_dbfs", row[0]), at (table, "input_dbfs", row[0]), 0.5)
                << c << " with AUTO GAIN at DRIVE " << row[0];
    for (const juce::String c : characters)
        EXPECT_GT (at (table, c + "_off_dbfs", 100.0), at (table, c + "_off_dbfs", 0.0) + 6.0) << c;
}

void aliasingFacts (Measured& m)
{
    for (const juce::String c : characters)
    {
        const auto& table = m["aliasing-" + c + ".csv"];
        std::vector<double> bins;
        for (int i = 1; i < table.columns.size(); ++i)
            bins.push_back (table.columns[i].getDoubleValue());

        double previousPeakHz = 0.0;
        for (const auto& row : table.rows)
        {
            const auto loudest = std::max_element (row.begin() + 1, row.end());
            const double peakHz = bins[(size_t) (loudest - row.begin() - 1)];
            EXPECT_GE (peakHz, previousPeakHz) << c << ": the sweep rises";
            previousPeakHz = peakHz;
            if (peakHz < 4000.0 || peakHz > 20000.0)
                continue;
            // A single rising tone has nothing below itself but aliases (and noise).
            double below = -HUGE_VAL;
            for (size_t k = 0; k < bins.size(); ++k)
                if (bins[k] > 100.0 && bins[k] < peakHz - 3000.0)
                    below = std::max (below, row[k + 1]);
            EXPECT_LT (below, *loudest - 60.0) << c << ": aliases at " << row[0] << " s, sweep at " << peakHz << " Hz";
        }
    }
}

//==============================================================================
struct KindShape
{
    const char* kind;
    /** Each file with its column count and least number of rows. */
    std::vector<std::tuple<const char*, int, size_t>> files;
    void (*facts) (Measured&);
};

void PrintTo (const KindShape& shape, std::ostream* os) { *os << shape.kind; }

class MeasureKinds : public ::testing::TestWithParam<KindShape>
{
};

TEST_P (MeasureKinds, WriteTheirTablesAndShowWhatTheSoundDoes)
{
    Measured measured (GetParam().kind);
    ASSERT_EQ (measured.result.exitCode, 0) << measured.result.text;

    juce::StringArray expected;
    for (const auto& [name, columns, minimumRows] : GetParam().files)
    {
        expected.add (name);
        ASSERT_EQ (measured.files.count (name), 1u) << name << " missing or not a table of finite numbers";
        const auto& csv = measured[name];
        ASSERT_EQ (csv.columns.size(), columns) << name;
        ASSERT_GE (csv.rows.size(), minimumRows) << name;
        // The first column is the axis: it rises.
        const auto axis = csv.column (csv.columns[0]);
        EXPECT_TRUE (std::is_sorted (axis.begin(), axis.end())) << name;
    }
    expected.sort (false);
    ASSERT_EQ (measured.scratch.fileNames(), expected);

    GetParam().facts (measured);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Brief, MeasureKinds, ::testing::Values (
    KindShape { "response", { { "response.csv", 9, 15 }, { "warmth.csv", 7, 15 } }, responseFacts },
    KindShape { "levels", { { "levels.csv", 9, 8 }, { "thdn.csv", 9, 8 } }, levelFacts },
    KindShape { "harmonics", { { "harmonics.csv", 3, 8193 }, { "harmonic-levels.csv", 4, 10 } }, harmonicFacts },
    KindShape { "wow", { { "wow.csv", 5, 1000 }, { "wow-spectrum.csv", 5, 20 }, { "wow-summary.csv", 4, 4 } }, wowFacts },
    KindShape { "autogain", { { "autogain.csv", 6, 2 } }, autoGainFacts },
    KindShape { "aliasing", { { "aliasing-modern.csv", 1026, 20 }, { "aliasing-vintage.csv", 1026, 20 } }, aliasingFacts }),
    [] (const auto& instance) { return std::string (instance.param.kind); });
// clang-format on

TEST (MeasureCli, FullWowTrackStaysWithinWhatTheLineCanBend)
{
    // The full run, unlike the brief one, ends while the read head leads the centre at WOW 100
    // VINTAGE: a tone that stops too early leaves the last points of the track in silence.
    Measured measured ("wow", false);
    ASSERT_EQ (measured.result.exitCode, 0) << measured.result.text;
    const auto& track = measured["wow.csv"];
    ASSERT_GE (track.rows.size(), 5000u);
    // The swing (at most 5 ms) moved at the fastest wow rate bends the pitch by 130 cents at most.
    for (int i = 1; i < track.columns.size(); ++i)
    {
        double largest = 0.0;
        for (const auto cents : track.column (track.columns[i]))
            largest = std::max (largest, std::abs (cents));
        EXPECT_LT (largest, 150.0) << track.columns[i];
    }
}

TEST (MeasureCli, RefusesAnUnknownKindAndWritesNothing)
{
    ScratchFolder scratch;
    const auto result = run ({ measurePath, scratch.file ("out").getFullPathName(), "response", "loudness" },
                             juce::ChildProcess::wantStdErr);
    EXPECT_EQ (result.exitCode, 2);
    EXPECT_TRUE (result.text.contains ("unknown kind loudness")) << result.text;
    EXPECT_FALSE (scratch.file ("out").exists());
}

//==============================================================================
// The folder and the file system the CSV files go to: a run either writes every file whole or
// leaves the folder as it was, and never replaces a file unless told to.
struct FolderCase
{
    const char* name;
    /** Makes the situation in the scratch folder (the working folder of the run); returns the arguments. */
    std::function<std::vector<std::string> (ScratchFolder&)> prepare;
    int exitCode;
    const char* says; // a part of stderr
    std::function<void (ScratchFolder&)> check;
    std::optional<rlim_t> fileSizeLimit = std::nullopt;
    bool needsMount = false;
};

void PrintTo (const FolderCase& c, std::ostream* os) { *os << c.name; }

class MeasureFolder : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P (MeasureFolder, WritesEveryFileWholeOrNone)
{
    ScratchFolder scratch;
    std::optional<SmallFileSystem> disk;
    if (GetParam().needsMount)
    {
        disk.emplace (scratch.file ("disk"), 16, false);
        if (! disk->mounted)
        {
            GTEST_SKIP() << disk->why;
        }
    }
    auto command = GetParam().prepare (scratch);
    command.insert (command.begin(), measurePath.toStdString());
    const auto result = runBytes (command, scratch.folder.getFullPathName().toStdString(), GetParam().fileSizeLimit);
    EXPECT_EQ (result.exitCode, GetParam().exitCode) << result.text;
    EXPECT_TRUE (result.text.contains (GetParam().says)) << result.text;
    if (GetParam().exitCode != 0)
    {
        EXPECT_TRUE (result.text.startsWith ("carvello-measure: error: ")) << result.text;
    }
    GetParam().check (scratch);
}

juce::String names (const juce::File& folder)
{
    juce::StringArray list;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        list.add (f.getFileName());
    list.sort (false);
    return list.joinIntoString (" ");
}

const FolderCase folderCases[] = {
    { "EmptyFolderNameIsRefused", [] (ScratchFolder&) { return std::vector<std::string> { "--brief", "", "autogain" }; }, 2,
      "empty", [] (ScratchFolder& s) { EXPECT_EQ (names (s.folder), ""); } },
    { "UsersFileOfTheSameNameIsKept",
      [] (ScratchFolder& s) {
          s.file ("results").createDirectory();
          s.file ("results/levels.csv").replaceWithText ("my own levels");
          return std::vector<std::string> { "--brief", "results", "levels" };
      },
      1, "already exists",
      [] (ScratchFolder& s) {
          EXPECT_EQ (s.file ("results/levels.csv").loadFileAsString(), "my own levels");
          EXPECT_EQ (names (s.file ("results")), "levels.csv");
      } },
    { "ForceReplacesAndKeepsTheMode",
      [] (ScratchFolder& s) {
          s.file ("results").createDirectory();
          s.file ("results/levels.csv").replaceWithText ("my own levels");
          ::chmod (s.file ("results/levels.csv").getFullPathName().toRawUTF8(), 0600);
          return std::vector<std::string> { "--brief", "--force", "results", "levels" };
      },
      0, "",
      [] (ScratchFolder& s) {
          EXPECT_TRUE (s.file ("results/levels.csv").loadFileAsString().startsWith ("input_dbfs,"));
          EXPECT_EQ (modeOf (s.file ("results/levels.csv")), 0600);
          EXPECT_EQ (names (s.file ("results")), "levels.csv thdn.csv");
      } },
    { "FileSizeLimitFailsTheRunAndLeavesNothing",
      [] (ScratchFolder&) { return std::vector<std::string> { "--brief", "results", "harmonics" }; }, 1, "too large",
      [] (ScratchFolder& s) { EXPECT_EQ (names (s.folder), ""); }, rlim_t { 1024 } },
    { "FullFileSystemFailsTheRunAndLeavesNothing",
      [] (ScratchFolder&) { return std::vector<std::string> { "--brief", "disk", "harmonics" }; }, 1, "no space",
      [] (ScratchFolder& s) { EXPECT_EQ (names (s.file ("disk")), ""); }, std::nullopt, true },
    { "FileWhereTheFolderShouldBe",
      [] (ScratchFolder& s) {
          s.file ("results").replaceWithText ("not a folder");
          return std::vector<std::string> { "--brief", "results", "autogain" };
      },
      1, "a file of that name exists",
      [] (ScratchFolder& s) { EXPECT_EQ (s.file ("results").loadFileAsString(), "not a folder"); } },
    { "FolderNameNeedNotBeUtf8",
      [] (ScratchFolder&) { return std::vector<std::string> { "--brief", "r\xe9sultats", "autogain" }; }, 0, "",
      [] (ScratchFolder& s) {
          const auto folder = s.folder.getFullPathName().toStdString() + "/r\xe9sultats/autogain.csv";
          struct stat info = {};
          EXPECT_EQ (::stat (folder.c_str(), &info), 0);
          EXPECT_GT (info.st_size, 0);
      } },
};

INSTANTIATE_TEST_SUITE_P (Situations, MeasureFolder, ::testing::ValuesIn (folderCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (MeasureCli, HelpNamesForce)
{
    const auto result = run ({ measurePath, "--help" }, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.text.contains ("--force")) << result.text;
}

// Ctrl-C while measuring ends the run at once and leaves nothing, not even the folder: it is
// made only when there are files to write.
TEST (MeasureCli, CtrlCEndsTheRunAndLeavesNothing)
{
    ScratchFolder scratch;
    const auto result = runBytes ({ "/usr/bin/timeout", "--preserve-status", "--kill-after=20", "--signal=INT", "2",
                                    measurePath.toStdString(), "results" },
                                  scratch.folder.getFullPathName().toStdString());
    EXPECT_EQ (result.exitCode, 128 + SIGINT) << result.text;
    EXPECT_EQ (names (scratch.folder), "");
}
} // namespace
