/*
 * Checks reading and writing of profile strings in ini files, through the free functions and
 * through TIni, which sits on the same files. The fixture gives a test an empty directory and a
 * path in it; bytes are put there with rt::writeFile, or the first write creates the file. Results
 * are compared twice over: as values read back, and as raw file content, since order, line ends
 * and encoding of the lines around a key must survive a write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/fw/tini.h"
#include "platform/rt/files.h"
#include "platform/win/ini.h"

namespace fs = std::filesystem;

namespace {

class IniTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run side by side apart. The ini path is
    // only composed here, not created, which the tests of a missing file and of the first write
    // rely on.
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("zup_rt_ini_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ini = (dir / "zupgraf.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // A missing file yields a marker text, so a comparison fails with a readable message instead
    // of an access to an empty optional.
    std::string content() const { return rt::readFile(ini).value_or("<missing>"); }

    fs::path dir;
    std::string ini;
};

TEST_F(IniTest, MissingFileSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(GetPrivateProfileString("Konfig", "Neustart", "Ja", ini), "Ja");
    EXPECT_FALSE(fs::exists(ini));  // reading never creates the file
    rt::writeFile(ini, "[Konfig]\r\nNeustart=Nein\r\n");
    EXPECT_EQ(GetPrivateProfileString("Datei", "1", "", ini), "");
    EXPECT_EQ(GetPrivateProfileString("Konfig", "Name", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("Konfig", "Neustart", "Ja", ini), "Nein");
}

TEST_F(IniTest, NamesIgnoreCaseAndValuesLoseSurroundingBlanks)
{
    rt::writeFile(ini, "; settings\n[ konfig ]\nNEUSTART =  ja  \nLeer=\nQuoted=\" a b \"\n[Datei]\n1=/x/a.zgr\n");
    EXPECT_EQ(GetPrivateProfileString("KONFIG", "neustart", "", ini), "ja");
    EXPECT_EQ(GetPrivateProfileString("Konfig", "Leer", "def", ini), "");  // a blank value is no default
    EXPECT_EQ(GetPrivateProfileString("Konfig", "Quoted", "", ini), " a b ");
    EXPECT_EQ(GetPrivateProfileString("datei", "1", "", ini), "/x/a.zgr");
    EXPECT_EQ(GetPrivateProfileString("Konfig", "1", "none", ini), "none");  // keys belong to their section

    rt::writeFile(ini, "\xEF\xBB\xBF[Konfig]\r\nName=Größe\r\n");  // UTF-8 with a byte-order mark
    EXPECT_EQ(GetPrivateProfileString("Konfig", "Name", "", ini), "Größe");
    // The literal is split before the e because e is a hex digit and would otherwise be taken into
    // the escape \xDF.
    rt::writeFile(ini, "[Konfig]\r\nName=Gr\xF6\xDF" "e\r\n");  // Windows-1252
    EXPECT_EQ(GetPrivateProfileString("Konfig", "Name", "", ini), "Größe");
}

TEST_F(IniTest, FirstWriteCreatesTheFileWithCrLf)
{
    EXPECT_TRUE(WritePrivateProfileString("Konfig", "Neustart", "Nein", ini));
    EXPECT_TRUE(WritePrivateProfileString("Konfig", "Verzeichnis", "/opt/zup", ini));
    EXPECT_TRUE(WritePrivateProfileString("Datei", "1", "", ini));
    // Keys of one section follow each other in the order written, and a new section is set off by
    // a blank line.
    EXPECT_EQ(content(), "[Konfig]\r\nNeustart=Nein\r\nVerzeichnis=/opt/zup\r\n\r\n[Datei]\r\n1=\r\n");
}

TEST_F(IniTest, WritesKeepOtherSectionsKeysOrderAndLineEnds)
{
    rt::writeFile(ini, "; mine\n[Konfig]\nNeustart=Ja\nName=ZUPGRAF\n\n[Andere]\nx = 1\n");
    EXPECT_TRUE(WritePrivateProfileString("konfig", "NEUSTART", "Nein", ini));
    EXPECT_TRUE(WritePrivateProfileString("Konfig", "Verzeichnis", "/opt/zup", ini));
    EXPECT_TRUE(WritePrivateProfileString("Andere", "y", "Grün", ini));
    // The replaced key keeps its old spelling Neustart although NEUSTART was passed, and
    // Verzeichnis goes above the blank line that ends its section. The UTF-8 ü of the call lands
    // in the file as the single byte FC.
    EXPECT_EQ(content(), "; mine\n[Konfig]\nNeustart=Nein\nName=ZUPGRAF\nVerzeichnis=/opt/zup\n\n[Andere]\nx = 1\ny=Gr\xFCn\n");
    EXPECT_EQ(GetPrivateProfileString("Andere", "y", "", ini), "Grün");
    EXPECT_TRUE(rt::deleteProfileKey("Andere", "x", ini));
    EXPECT_EQ(GetPrivateProfileString("Andere", "x", "gone", ini), "gone");
}

TEST_F(IniTest, UnwritableFileIsReported)
{
    EXPECT_FALSE(WritePrivateProfileString("A", "b", "c", (dir / "no/such/dir/x.ini").string()));
}

TEST_F(IniTest, TIniWritesBackEveryKeyItReads)
{
    rt::writeFile(ini, "[Datei]\r\n1=/a.zgr\r\n3=\r\n");
    TIni o(ini);
    std::string keys[9];
    for (int i = 0; i < 9; ++i)
        keys[i] = o.Get("Datei", std::to_string(i + 1), "");
    EXPECT_EQ(keys[0], "/a.zgr");
    EXPECT_EQ(keys[2], "");
    // Keys 1 and 3 exist and stay where they are, even though 3 is empty; the seven missing ones
    // are appended in the order they were asked for.
    EXPECT_EQ(content(), "[Datei]\r\n1=/a.zgr\r\n3=\r\n2=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=\r\n");
    EXPECT_EQ(o.Get("Konfig", "Neustart", "Ja"), "Ja");
    EXPECT_EQ(GetPrivateProfileString("Konfig", "Neustart", "", ini), "Ja");
    // With false as the last argument the default is answered but not stored, as the next read
    // shows.
    EXPECT_EQ(o.Get("Konfig", "Probe", "x", false), "x");
    EXPECT_EQ(GetPrivateProfileString("Konfig", "Probe", "none", ini), "none");
    EXPECT_TRUE(o.Set("Konfig", "Neustart", "Nein"));
    EXPECT_EQ(o.Get("Konfig", "Neustart", "Ja"), "Nein");
}

}  // namespace

TEST_F(IniTest, EveryValueWrittenReadsBackAsItWas)
{
    // Blanks at either end and enclosing quotes would be lost to the reader's rules; a line
    // break would end the line: those are refused and leave the file as it was.
    const char* values[] = {"/d/a.zgr", " vorn.zgr", "hinten.zgr ", "\t/d/tab.zgr", "\"zitat\".zgr",
                            "'x'", "\"", "a \"b\" c", "", "  "};
    int n = 0;
    for (const char* v : values) {
        SCOPED_TRACE(v);
        std::string key = std::to_string(++n);
        EXPECT_TRUE(WritePrivateProfileString("Datei", key, v, ini));
        // The default "?" differs from the values tried, so a key that was not stored cannot pass
        // as an empty value.
        EXPECT_EQ(GetPrivateProfileString("Datei", key, "?", ini), v);
    }
    const std::string before = content();
    // Written as it stands, the second value would open a section and set a key of its own. The
    // third needs its explicit length, because a plain literal would end at the NUL.
    for (const std::string& v : {std::string("a\nb.zgr"), std::string("a\r\n[Konfig]\r\nNeustart=Ja"),
                                 std::string("a\0b", 3)}) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(WritePrivateProfileString("Datei", "1", v, ini));
    }
    EXPECT_FALSE(WritePrivateProfileString("Datei", "x\ny", "1", ini));
    EXPECT_EQ(content(), before);
}

TEST_F(IniTest, ALinkedSettingsFileStaysLinked)
{
    fs::create_directories(dir / "dotfiles");
    rt::writeFile((dir / "dotfiles" / "zupgraf.ini").string(), "[Konfig]\r\nNeustart=Nein\r\n");
    fs::create_symlink(dir / "dotfiles" / "zupgraf.ini", ini);
    // The write has to go through the link into its target; putting a new file in place of the
    // path would leave a plain file there and the target without the key.
    EXPECT_TRUE(WritePrivateProfileString("Datei", "1", "/d/a.zgr", ini));
    EXPECT_TRUE(fs::is_symlink(ini));
    EXPECT_EQ(GetPrivateProfileString("Datei", "1", "", (dir / "dotfiles" / "zupgraf.ini").string()), "/d/a.zgr");
}
