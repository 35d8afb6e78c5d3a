// The metafile reader and its playback: any bytes as a disk metafile (plain or placeable) and
// as metafile bits, each played into an image. Playback gives back every object it made.
#include "app/tgrafik.h"
#include "chart/tgraph.h"
#include "fuzz/harness.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_qt.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void play(HMETAFILE mf)
{
    if (!mf)
        return;
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExt(dc, 160, 120);
    const int before = GdiLiveObjectCount();
    PlayMetaFile(dc, mf);
    if (GdiLiveObjectCount() != before)
        fuzz::Fail("the playback left objects behind");
    DeleteDC(dc);
    DeleteMetaFile(mf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::Gui();
    const int live = GdiLiveObjectCount();
    const std::string path = fuzz::WriteInput("input.wmf", data, size);
    play(GetMetaFile(path.c_str()));
    play(SetMetaFileBytes(std::vector<uint8_t>(data, data + size)));
    if (GdiLiveObjectCount() != live)
        fuzz::Fail("a metafile left objects behind");
    return 0;
}

// ZUP_FUZZ_SEEDS=DIR: writes the chart of the reference document as the program exports it (a
// metafile recorded by the chart's paint) into DIR.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* dir = std::getenv("ZUP_FUZZ_SEEDS");
    if (!dir)
        return 0;
    TGrafik& app = fuzz::App();
    fuzz::ResetDocument(app);
    TGraph& g = *app.oTGraph;
    g.lMeta = true;
    g.Refresh();
    g.lMeta = false;
    if (!g.hMetaFile)
        fuzz::Fail("the chart recorded no metafile");
    const std::vector<uint8_t> bytes = GetMetaFileBytes(g.hMetaFile);
    DeleteMetaFile(g.hMetaFile);
    g.hMetaFile = 0;
    std::FILE* out = std::fopen((std::string(dir) + "/diagramm.wmf").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    std::exit(0);
}
