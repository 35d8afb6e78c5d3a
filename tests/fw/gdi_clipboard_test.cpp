// The library's clipboard object.
#include "platform/fw/tclipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace {

TEST(GdiClipboardObject, TextInAndOut)
{
    fw::TClipboard oClip(0);
    EXPECT_EQ(oClip.nFormat, UINT(CF_TEXT));
    ASSERT_TRUE(oClip.Open());
    EXPECT_TRUE(oClip.Empty());
    EXPECT_TRUE(oClip.SetText("1\t2\r\n3\t4\r\n"));
    oClip.Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("1\t2\r\n3\t4\r\n"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Größe\n5\n"));
    EXPECT_EQ(oClip.GetText(), "Größe\r\n5\r\n");  // opens and closes by itself
    ASSERT_TRUE(oClip.Open());
    EXPECT_EQ(oClip.GetText(), "Größe\r\n5\r\n");
    oClip.End();
    EXPECT_FALSE(oClip.lOpened);
    // a second object can open it now
    fw::TClipboard other;
    EXPECT_TRUE(other.Open());
    other.Close();
}

}  // namespace
