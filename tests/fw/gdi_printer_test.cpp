// The print dialog and the printer object, printing to a PDF file.
#include "platform/fw/printer.h"

#include "platform/fw/modal.h"
#include "platform/win/gdi/gdi_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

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
    // New was given no flags here, so it adds these two itself. The landscape test below shows
    // them joined to the caller's own.
    EXPECT_EQ(script.last().flags, unsigned(PD_RETURNDC | PD_USEDEVMODECOPIES));
    EXPECT_GT(prn->nVertRes(), prn->nHorzRes());  // portrait
    ASSERT_TRUE(prn->StartPage());
    Rectangle(prn->hDC, 100, 100, prn->nHorzRes() / 2, prn->nVertRes() / 2);
    TextOut(prn->hDC, 200, 200, "Seite 1");
    EXPECT_TRUE(prn->EndPage());
    ASSERT_TRUE(prn->StartPage());
    EXPECT_TRUE(prn->EndPage());
    EXPECT_EQ(PrinterOfDC(prn->hDC)->docName(), QString("zupgraf"));
    // End() has to come before the file is read: it finishes the PDF and sets hDC back to 0.
    prn->End();
    EXPECT_EQ(prn->hDC, 0);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // "/Type /Page" also begins "/Type /Pages", the node of the page tree, so a newline or a space
    // must follow it. The blank second page counts too.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 2);
}

TEST(GdiPrinter, CancelLeavesNoContextAndLandscapeTurnsThePage)
{
    fw::ModalScript script;
    script.answer().close();
    // A cancelled dialog still gives back an object, so a caller has to test hDC and not the
    // pointer.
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

// Without an installed printer the set-up offers printing to a PDF file, not an empty list.
TEST(GdiPrinter, TheShownSetUpOffersAPdfFile)
{
    std::vector<std::string> choices;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // PrintSetupDlg blocks in its own event loop, so only the timer can reach the dialog.
        // Until one is up, the tick returns and the next one looks again 10 ms later.
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        poll.stop();
        for (auto* combo : dlg->findChildren<QComboBox*>())
            for (int i = 0; i < combo->count(); ++i)
                choices.push_back(combo->itemText(i).toStdString());
        // Rejecting ends that inner loop and makes PrintSetupDlg return false; without it the test
        // would hang.
        dlg->reject();
    });
    poll.start(10);
    EXPECT_FALSE(PrintSetupDlg(0));
    bool pdf = false;
    for (auto& c : choices)
        pdf = pdf || c.find("PDF") != std::string::npos;
    EXPECT_TRUE(pdf) << ::testing::PrintToString(choices);
}

}  // namespace
