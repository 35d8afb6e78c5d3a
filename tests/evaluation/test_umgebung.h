// Test surroundings for vk_e7: a fresh temporary directory as the current directory (the program
// reads and writes its files there), file helpers, and a run of the built vk_e7 program.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_umgebung {

inline std::string lesen(const std::string& pfad)
{
    std::ifstream ein(pfad, std::ios::binary);
    std::ostringstream inhalt;
    inhalt << ein.rdbuf();
    return inhalt.str();
}

inline void schreiben(const std::string& pfad, const std::string& inhalt)
{
    std::ofstream aus(pfad, std::ios::binary);
    aus << inhalt;
}

inline bool vorhanden(const std::string& pfad)
{
    return std::filesystem::exists(pfad);
}

// The lines of a file written with CR LF line ends; a missing final line end shows as a last
// line without it.
inline std::vector<std::string> zeilen(const std::string& text)
{
    std::vector<std::string> ergebnis;
    size_t anfang = 0;
    while (anfang < text.size()) {
        const size_t ende = text.find("\r\n", anfang);
        if (ende == std::string::npos) {
            ergebnis.push_back(text.substr(anfang));
            break;
        }
        ergebnis.push_back(text.substr(anfang, ende - anfang));
        anfang = ende + 2;
    }
    return ergebnis;
}

struct Lauf {
    int status = -1;     // exit status, or -1 if the program did not exit normally
    std::string ausgabe; // what it wrote on standard output
    std::string fehler;  // what it wrote on the error output
};

// Runs the built vk_e7 with the given arguments in the current directory, or in verzeichnis
// (standard and error output still go to files in the current one).
inline Lauf vk_e7(const std::vector<std::string>& argumente, const std::string& verzeichnis = "")
{
    const std::string programm = ZUP_BIN_DIR "/vk_e7";
    const std::string ausgabe_datei = "vk_e7.stdout";
    const std::string fehler_datei = "vk_e7.stderr";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programm.c_str()));
    for (const std::string& a : argumente)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(ausgabe_datei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            close(fd);
        }
        const int fd2 = open(fehler_datei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd2 >= 0) {
            dup2(fd2, 2);
            close(fd2);
        }
        if (!verzeichnis.empty() && chdir(verzeichnis.c_str()) != 0)
            _exit(126);
        execv(programm.c_str(), argv.data());
        _exit(127);
    }
    Lauf lauf;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        lauf.status = WEXITSTATUS(status);
    lauf.ausgabe = lesen(ausgabe_datei);
    lauf.fehler = lesen(fehler_datei);
    std::filesystem::remove(ausgabe_datei);
    std::filesystem::remove(fehler_datei);
    return lauf;
}

// Each test runs in its own empty directory, removed afterwards.
class ImTempVerzeichnis : public testing::Test {
protected:
    void SetUp() override
    {
        char vorher[PATH_MAX];
        ASSERT_NE(getcwd(vorher, sizeof vorher), nullptr);
        vorher_ = vorher;
        std::string muster = (std::filesystem::temp_directory_path() / "vk_e7_test_XXXXXX").string();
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

    static std::string lesen(const std::string& pfad) { return test_umgebung::lesen(pfad); }
    static void schreiben(const std::string& pfad, const std::string& inhalt)
    {
        test_umgebung::schreiben(pfad, inhalt);
    }
    static bool vorhanden(const std::string& pfad) { return test_umgebung::vorhanden(pfad); }
    // The files the program left in the directory, sorted.
    std::vector<std::string> dateien() const
    {
        std::vector<std::string> namen;
        for (const auto& eintrag : std::filesystem::directory_iterator(verzeichnis_))
            namen.push_back(eintrag.path().filename().string());
        std::sort(namen.begin(), namen.end());
        return namen;
    }

    std::string vorher_;
    std::string verzeichnis_;
};

} // namespace test_umgebung
