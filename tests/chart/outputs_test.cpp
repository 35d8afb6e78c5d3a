// The placeable metafile file and the export of a chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "chart/outputs.h"
#include "chart_fixture.h"
#include "platform/rt/files.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/metafile.h"

namespace {

std::string TempPath(const std::string& name)
{
    return rt::tempDir() + "/zup_chart_" + std::to_string(getpid()) + "_" + name;
}

TEST(Wmf, PlaceableHeaderBytes)
{
    const std::string h = WmfPlaceableHeader();
    ASSERT_EQ(h.size(), 22u);
    const unsigned char want[22] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x80, 0x02,
                                    0xE0, 0x01, 0x6E, 0, 0, 0, 0, 0, 0x1F, 0x54};
    for (std::size_t i = 0; i < 22; ++i)
        EXPECT_EQ((unsigned char)h[i], want[i]) << "byte " << i;
    // The platform's own placeable header of the same box agrees.
    auto p = PlaceableHeader(0, 0, 640, 480, 110);
    EXPECT_EQ(std::string(p.begin(), p.end()), h);
}

TEST(Wmf, CopiesTheSourceBehindTheHeader)
{
    const std::string src = TempPath("src.tmp"), dst = TempPath("dst.wmf");
    std::string body(700, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = char(i * 7);
    ASSERT_EQ(rt::writeFile(src, body), 0);
    EXPECT_EQ(MAKEWMF(src, dst), WmfResult::Ok);
    auto out = rt::readFile(dst);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->substr(22), body);
    EXPECT_EQ(out->substr(0, 22), WmfPlaceableHeader());
    // A source of exactly 256 bytes: the copy stops at the short (empty) block after it.
    ASSERT_EQ(rt::writeFile(src, body.substr(0, 256)), 0);
    EXPECT_EQ(MAKEWMF(src, dst), WmfResult::Ok);
    EXPECT_EQ(rt::readFile(dst)->size(), 22u + 256u);
    rt::eraseFile(src);
    rt::eraseFile(dst);
}

TEST(Wmf, ReportsWhatItCannotDo)
{
    int err = 0;
    EXPECT_EQ(MAKEWMF(TempPath("missing.tmp"), TempPath("x.wmf"), &err), WmfResult::SourceUnreadable);
    EXPECT_NE(err, 0);
    EXPECT_FALSE(rt::fileExists(TempPath("x.wmf")));
    const std::string src = TempPath("src2.tmp");
    ASSERT_EQ(rt::writeFile(src, "abc"), 0);
    EXPECT_EQ(MAKEWMF(src, TempPath("x.wmf"), &err), WmfResult::SourceUnreadable) << "too short for a metafile";
    ASSERT_EQ(rt::writeFile(src, std::string(64, 'm')), 0);
    EXPECT_EQ(MAKEWMF(src, "/nonexistent-dir/x.wmf", &err), WmfResult::TargetUnwritable);
    EXPECT_NE(err, 0);
    rt::eraseFile(src);
}

class Export : public ChartOnWindow {};

// A chart exported as the export command does it: a metafile run into "meta.tmp", then the
// placeable file. Another reader must open it.
TEST_F(Export, AnExportedChartOpensInAnotherReader)
{
    Parts().setup[2] = [](TGraph& chart, int n) {
        chart.Graph(n).bDraw = [n](TGraph& c, SeriesArgs* a) {
            HBRUSH b = c.DefBrush(0, RGB(0, 0, 128 + 12 * n));
            HGDIOBJ old = SelectObject(c.hDC, b);
            Rectangle(c.hDC, 100 * n, 100, 100 * n + 60, 400);
            SelectObject(c.hDC, old);
            DeleteObject(b);
        };
    };
    const std::string dir = TempPath("export");
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    MakeChart();
    g->lMeta = true;
    g->Refresh();
    ASSERT_TRUE(rt::fileExists("meta.tmp"));
    EXPECT_EQ(MAKEWMF("meta.tmp", "chart.wmf"), WmfResult::Ok);
    auto bytes = rt::readFile("chart.wmf");
    ASSERT_TRUE(bytes);
    MetaListing l = ReadMetaRecords(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(l.placeable);

    if (system("command -v wmf2svg > /dev/null 2>&1") == 0) {
        EXPECT_EQ(system("wmf2svg -o chart.svg chart.wmf > wmf2svg.log 2>&1"), 0);
        std::ifstream svg("chart.svg");
        std::stringstream ss;
        ss << svg.rdbuf();
        EXPECT_NE(ss.str().find("<svg"), std::string::npos);
        EXPECT_NE(ss.str().find("rect"), std::string::npos) << ss.str().substr(0, 2000);
    } else {
        GTEST_LOG_(INFO) << "wmf2svg is not installed; the reader check is skipped";
    }
    ASSERT_EQ(chdir(cwd), 0);
    system(("rm -rf " + dir).c_str());
}

// The numbers of an attribute in every element of an SVG text: x="12.5" and so on.
std::vector<double> SvgNumbers(const std::string& svg, const std::string& attr)
{
    std::vector<double> out;
    const std::string key = " " + attr + "=\"";
    for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1))
        out.push_back(std::atof(svg.c_str() + at + key.size()));
    return out;
}

// The sheet's sample exported as the export command does it, read by wmf2svg: the picture has
// the placeable header's size, and the chart spans it unshifted and unstretched (readers that
// frame a metafile by what it draws see the white background first).
TEST_F(Export, AnExportedChartFillsTheHeadersBoxInAnotherReader)
{
    if (system("command -v wmf2svg > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "wmf2svg is not installed";
    const std::string dir = TempPath("framed");
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    MakeChart(400, 300);
    g->lMeta = true;
    g->Refresh();
    const WndArea plot = g->Area(5);
    ASSERT_EQ(MAKEWMF("meta.tmp", "chart.wmf"), WmfResult::Ok);
    auto bytes = rt::readFile("chart.wmf");
    ASSERT_TRUE(bytes && bytes->size() > 24);
    EXPECT_EQ(bytes->substr(22, 2), std::string("\1\0", 2));  // a memory metafile's header
    ASSERT_EQ(system("wmf2svg -o chart.svg chart.wmf > wmf2svg.log 2>&1"), 0);
    std::ifstream in("chart.svg");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string svg = ss.str();
    ASSERT_EQ(chdir(cwd), 0);
    system(("rm -rf " + dir).c_str());

    const std::string root = svg.substr(svg.find("<svg"), svg.find('>', svg.find("<svg")) - svg.find("<svg"));
    EXPECT_EQ(SvgNumbers(root, "width"), std::vector<double>{640}) << root;
    EXPECT_EQ(SvgNumbers(root, "height"), std::vector<double>{480}) << root;
    std::vector<double> xs, ys;
    for (const char* a : {"x", "x1", "x2"})
        for (double v : SvgNumbers(svg, a))
            xs.push_back(v);
    for (const char* a : {"y", "y1", "y2"})
        for (double v : SvgNumbers(svg, a))
            ys.push_back(v);
    ASSERT_FALSE(xs.empty());
    ASSERT_FALSE(ys.empty());
    EXPECT_NEAR(*std::min_element(xs.begin(), xs.end()), 0, 1.5);
    EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), 0, 1.5);
    const auto widths = SvgNumbers(svg, "width"), heights = SvgNumbers(svg, "height");
    ASSERT_GE(widths.size(), 2u);  // the picture's and the background's
    EXPECT_NEAR(widths[1], 640, 1.5);
    EXPECT_NEAR(heights[1], 480, 1.5);
    // The value axis stands where the chart drew it: at the plot's left edge.
    const auto x1 = SvgNumbers(svg, "x1"), x2 = SvgNumbers(svg, "x2");
    bool axis = false;
    for (std::size_t i = 0; i < x1.size() && i < x2.size(); ++i)
        axis = axis || (x1[i] == x2[i] && std::fabs(x1[i] - plot.nLeft) < 1.5);
    EXPECT_TRUE(axis) << "no vertical line at column " << plot.nLeft;
}

}  // namespace

