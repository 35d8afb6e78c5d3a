// Test helpers for vk_e7's statistics library: a fresh working directory for each test (abbruch
// writes "abbruch.err" there) and a check that a call ends the run through abbruch.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace stat_test {

inline std::string datei_lesen(const std::string& pfad)
{
    std::ifstream ein(pfad, std::ios::binary);
    std::ostringstream inhalt;
    inhalt << ein.rdbuf();
    return inhalt.str();
}

// A fault ends the program with a non-zero exit status.
inline bool fehler_ende(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

// Each test runs in its own empty directory, removed afterwards.
class ImVerzeichnis : public testing::Test {
protected:
    void SetUp() override
    {
        char vorher[PATH_MAX];
        ASSERT_NE(getcwd(vorher, sizeof vorher), nullptr);
        vorher_ = vorher;
        std::string muster = (std::filesystem::temp_directory_path() / "stat_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(muster.data()), nullptr);
        verzeichnis_ = muster;
        ASSERT_EQ(chdir(verzeichnis_.c_str()), 0);
    }
    void TearDown() override
    {
        if (!vorher_.empty())
            (void)!chdir(vorher_.c_str());
        if (!verzeichnis_.empty())
            std::filesystem::remove_all(verzeichnis_);
    }

    // The exit file's line without its line end ("" when there is none).
    static std::string abbruch_zeile()
    {
        std::string text = datei_lesen("abbruch.err");
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    std::string vorher_;
    std::string verzeichnis_;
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
