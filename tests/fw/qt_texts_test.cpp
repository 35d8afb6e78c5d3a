// Qt's own dialogs speak German: the program installs Qt's German translation at start.
#include "platform/fw/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

TEST(QtTexts, TheStandardDialogsSpeakGerman)
{
    ASSERT_TRUE(fw::LoadGermanQtTexts()) << "qtbase_de.qm is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").toStdString(), "Datei&name:");
    // A second call keeps the one translator.
    EXPECT_TRUE(fw::LoadGermanQtTexts());
}
