// What an exported chart records, in every chart type, record by record against the metafiles
// kept in tests/chart/golden/. Drawing may get faster; what it draws must stay the same.
// After an intended change of the drawing, ZUP_WRITE_GOLDEN=1 writes the files anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "bench/large_chart.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/metafile.h"

namespace {

std::string GoldenPath(const std::string& name) { return std::string(ZUP_SOURCE_DIR) + "/tests/chart/golden/" + name + ".wmf"; }

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Describe(const MetaRecord& r)
{
    std::ostringstream s;
    s << MetaFunctionName(r.function);
    for (uint16_t w : r.params)
        s << ' ' << int16_t(w);
    return s.str();
}

TEST(ChartMetafile, EachChartTypeRecordsWhatItRecordedBefore)
{
    const bool write = std::getenv("ZUP_WRITE_GOLDEN") != nullptr;
    for (const auto& type : largechart::ChartTypes()) {
        SCOPED_TRACE(type.name);
        largechart::Chart c(40, type, 800, 600);
        c.g->lMeta = true;
        c.g->Refresh();
        ASSERT_NE(c.g->hMetaFile, 0);
        const std::vector<uint8_t> bytes = GetMetaFileBytes(c.g->hMetaFile);
        if (write) {
            std::ofstream(GoldenPath(type.name), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            continue;
        }
        const MetaListing want = ReadMetaRecords(ReadBytes(GoldenPath(type.name)));
        const MetaListing got = ReadMetaRecords(bytes);
        ASSERT_TRUE(want.ok) << GoldenPath(type.name);
        ASSERT_TRUE(got.ok);
        EXPECT_GT(got.records.size(), 200u);  // the chart drew its series, not just a frame
        const std::size_t n = std::min(want.records.size(), got.records.size());
        for (std::size_t i = 0; i < n; ++i) {
            const MetaRecord &a = want.records[i], &b = got.records[i];
            ASSERT_TRUE(a.function == b.function && a.params == b.params)
                << "record " << i << ": wanted " << Describe(a) << ", got " << Describe(b);
        }
        EXPECT_EQ(got.records.size(), want.records.size());
        EXPECT_EQ(got.header.objects, want.header.objects);
        EXPECT_EQ(got.header.maxRecordWords, want.header.maxRecordWords);
    }
}

}  // namespace
