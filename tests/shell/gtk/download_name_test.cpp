/*
 * Checks how a suggested name and an attempt number become a download's file name. Folders are
 * dropped from the suggestion, and a fixed name stands in when nothing usable is left.
 */
#include "shell/gtk/portable/download_name.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DownloadFileName, IsTheSuggestedNameNumberedWhenTaken)
{
    struct Case {
        std::string_view suggested;
        unsigned attempt;
        std::string name;
    };
    // Attempt 0 adds no number. Later ones put it before the last dot, so "archive.tar.gz" keeps
    // only ".gz" behind it, while a dot at the very start, as in ".profile", begins no extension.
    // The last row passes its length, 8, because a plain literal would end at the null byte.
    const Case cases[] = {
        {"report.csv", 0, "report.csv"},
        {"report.csv", 1, "report (1).csv"},
        {"report.csv", 12, "report (12).csv"},
        {"archive.tar.gz", 1, "archive.tar (1).gz"},
        {"notes", 2, "notes (2)"},
        {".profile", 0, ".profile"},
        {".profile", 1, ".profile (1)"},
        {"my report.v2.pdf", 3, "my report.v2 (3).pdf"},
        {"trailing.", 1, "trailing (1)."},
        {"../../outside.csv", 0, "outside.csv"},
        {"/etc/passwd", 1, "passwd (1)"},
        {"", 0, "download"},
        {"", 1, "download (1)"},
        {".", 0, "download"},
        {"..", 0, "download"},
        {"folder/", 0, "download"},
        {"folder/..", 1, "download (1)"},
        {std::string_view("a\0/b.txt", 8), 0, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::download_file_name(c.suggested, c.attempt), c.name) << c.suggested << " #" << c.attempt;
}

} // namespace
