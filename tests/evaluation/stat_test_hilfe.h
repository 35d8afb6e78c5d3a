// Test helpers for vk_e7's statistics library: a fresh working directory for each test (abbruch
// writes "abbruch.err" there) and a check that a call ends the run through abbruch.
#pragma once

#include "tests/evaluation/test_umgebung.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>

namespace stat_test {

// A fault ends the program with a non-zero exit status.
inline bool fehler_ende(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

// Each test runs in its own empty directory, removed afterwards.
class ImVerzeichnis : public test_umgebung::ImTempVerzeichnis {
protected:
    // The exit file's line without its line end ("" when there is none).
    static std::string abbruch_zeile()
    {
        std::string text = test_umgebung::lesen("abbruch.err");
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
};

} // namespace stat_test

// The statement ends the run through abbruch: a non-zero exit status and the exit file's line
// "exit: " followed by the message.
#define EXPECT_ABBRUCH(anweisung, meldung)                                                      \
    do {                                                                                        \
        std::filesystem::remove("abbruch.err");                                                 \
        EXPECT_EXIT({ anweisung; }, stat_test::fehler_ende, "");                                \
        EXPECT_EQ(abbruch_zeile(), std::string("exit: ") + (meldung));                           \
    } while (0)
