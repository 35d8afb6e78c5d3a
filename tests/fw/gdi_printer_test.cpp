// The print dialog and the printer object, printing to a PDF file.
#include "platform/fw/printer.h"

#include "platform/fw/modal.h"
#include "platform/win/gdi/gdi_qt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

TEST(GdiPrinter, PrinterObjectPrintsPagesToAFile)
{
    QTemporaryDir dir;
    QString pdf = dir.filePath("druck.pdf");
    fw::ModalScript script;
    script.answer().file(pdf.toStdString()).press(IDOK);
    auto prn = fw::TPrinter::New("zupgraf");
    ASSERT_NE(prn->hDC, 0);
    EXPECT_EQ(script.last().answer, pdf.toStdString());
    EXPECT_EQ(script.last().flags, unsigned(PD_RETURNDC | PD_USEDEVMODECOPIES));
    EXPECT_GT(prn->nVertRes(), prn->nHorzRes());  // portrait
    ASSERT_TRUE(prn->StartPage());
    Rectangle(prn->hDC, 100, 100, prn->nHorzRes() / 2, prn->nVertRes() / 2);
    TextOut(prn->hDC, 200, 200, "Seite 1");
    EXPECT_TRUE(prn->EndPage());
    ASSERT_TRUE(prn->StartPage());
    EXPECT_TRUE(prn->EndPage());
    EXPECT_EQ(PrinterOfDC(prn->hDC)->docName(), QString("zupgraf"));
    prn->End();
    EXPECT_EQ(prn->hDC, 0);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 2);
}

TEST(GdiPrinter, CancelLeavesNoContextAndLandscapeTurnsThePage)
{
    fw::ModalScript script;
    script.answer().close();
    auto none = fw::TPrinter::New("zupgraf", 0, true);
    EXPECT_EQ(none->hDC, 0);
    EXPECT_FALSE(none->StartPage());
    QTemporaryDir dir;
    script.answer().file(dir.filePath("quer.pdf").toStdString()).press(IDOK);
    auto land = fw::TPrinter::New("zupgraf", 0, true, PD_NOPAGENUMS | PD_NOSELECTION);
    ASSERT_NE(land->hDC, 0);
    EXPECT_GT(land->nHorzRes(), land->nVertRes());
    EXPECT_EQ(script.last().flags, unsigned(PD_NOPAGENUMS | PD_NOSELECTION | PD_RETURNDC | PD_USEDEVMODECOPIES));
}

}  // namespace
