#include "CsvTable.h"

#include <cstdio>

std::string CsvTable::text() const
{
    std::string text = columns.joinIntoString (",").toStdString() + "\n";
    for (const auto& row : rows)
    {
        for (size_t i = 0; i < row.size(); ++i)
        {
            // Seven significant digits keep a 0.001 dB step and a 1 Hz bin at 20 kHz apart.
            char number[32];
            std::snprintf (number, sizeof (number), "%.7g", row[i]);
            text += (i > 0 ? "," : "");
            text += number;
        }
        text += "\n";
    }
    return text;
}
