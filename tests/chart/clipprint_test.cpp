// The chart on the printer and on the clipboard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "chart_fixture.h"
#include "platform/fw/modal.h"
#include "platform/res/resource.h"
#include "platform/rt/files.h"
#include "platform/win/clipboard.h"
#include "platform/win/gdi/metafile.h"
#include "platform/win/globalmem.h"

namespace {

class ChartOutputs : public ChartOnWindow {
protected:
    int drawn = 0;
    void SetUp() override
    {
        ChartOnWindow::SetUp();
        if (!res::IsLoaded()) {
            ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
        }
        Parts().SHOW_LEGEN = nullptr;  // the series alone
        Parts().setup[2] = [this](TGraph& chart, int n) {
            chart.Graph(n).bDraw = [this](TGraph& c, SeriesArgs*) {
                ++drawn;
                Rectangle(c.hDC, 10, 10, 100, 100);
            };
        };
        MakeChart();
    }
};

TEST_F(ChartOutputs, PrintsTheLowerHalfInLandscape)
{
    const std::string pdf = rt::tempDir() + "/zup_chart_print_" + std::to_string(getpid()) + ".pdf";
    fw::ModalScript script;
    script.answer("druckformat").press(106).press(110);
    script.answer().file(pdf).press(IDOK);
    g->nMark = 1;
    g->Druck();
    EXPECT_EQ(script.unused(), 0u);
    EXPECT_TRUE(g->lLandscape);
    EXPECT_EQ(g->nPrintMode, 3);
    EXPECT_FALSE(g->lPrint);
    EXPECT_EQ(g->nMark, 0);  // a printer run drops the selection
    EXPECT_EQ(drawn, 2);
    // A half page is 315 logical units high whatever the paper (700 less the margins, halved).
    EXPECT_NEAR(g->Area(1).nBottom, 315, 1);
    auto bytes = rt::readFile(pdf);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 4), "%PDF");
    rt::eraseFile(pdf);
}

TEST_F(ChartOutputs, ACancelledPrintDialogPrintsNothing)
{
    fw::ModalScript script;
    script.answer("druckformat").press(101).press(110);
    script.answer().press(IDCANCEL);
    script.answer().press(IDOK);
    g->Druck();
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown(2).text, "Printer not ready!");
    EXPECT_EQ(script.shown(2).title, "Attention");
    EXPECT_FALSE(g->lPrint);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(g->nPrintMode, 1);
    EXPECT_FALSE(g->lLandscape);

    script.answer("druckformat").press(111);  // the format dialog itself cancelled
    g->Druck();
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(script.unused(), 0u);
}

TEST_F(ChartOutputs, CopiesAsBitmapAndAsMetafile)
{
    ASSERT_TRUE(g->CopyBitMap());
    ASSERT_TRUE(OpenClipboard(hwnd));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    CloseClipboard();

    ASSERT_TRUE(g->CopyMeta());
    EXPECT_EQ(g->hMetaFile, 0);  // the clipboard took it
    EXPECT_FALSE(g->lMeta);
    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(h, 0);
    auto* p = static_cast<METAFILEPICT*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mm, MM_ANISOTROPIC);
    EXPECT_EQ(p->xExt, 12800);
    EXPECT_EQ(p->yExt, 9600);
    MetaListing l = ReadMetaRecords(p->hMF);
    GlobalUnlock(h);
    CloseClipboard();
    EXPECT_TRUE(l.ok);
    int rects = 0;
    for (auto& r : l.records)
        rects += r.function == META_RECTANGLE;
    EXPECT_EQ(rects, 3);  // the white background, then two series
    // Other programs get a placeable file whose header says memory metafile, not disk: with
    // a disk one LibreOffice shows a blank picture.
    const QByteArray wmf = QGuiApplication::clipboard()->mimeData()->data("image/x-wmf");
    ASSERT_GE(wmf.size(), 24);
    EXPECT_EQ(uint8_t(wmf[22]), 1);
    EXPECT_EQ(uint8_t(wmf[23]), 0);
    EXPECT_TRUE(ReadMetaRecords(std::vector<uint8_t>(wmf.begin(), wmf.end())).ok);
    rt::eraseFile("meta.tmp");
}

}  // namespace
