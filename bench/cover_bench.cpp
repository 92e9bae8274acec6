// The cover drawn as the preview repaints it, as a printer page and as a PDF document.
#include "diskory/cover/cover.h"
#include "diskory/cover/cover_pdf.h"
#include "diskory/cover/painter_surface.h"
#include "diskory/cover/recording_surface.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

using namespace diskory;

// Enough rows to fill every column and end in "...", with a headline every 15 rows.
Catalogue fullCatalogue()
{
    Catalogue rows;
    for (int i = 0; i < 2000; ++i)
        rows.append(CatalogueEntry{QStringLiteral("folder %1 with a caption longer than its box").arg(i),
                                   i % 15 == 0 ? 2 : kPlainEntry, "1KB", "/x"});
    return rows;
}

void BM_LayoutOnly(benchmark::State& state)
{
    const Catalogue rows = fullCatalogue();
    const PrintFonts fonts = DefaultPrintFonts();
    for (auto _ : state) {
        RecordingCoverSurface surface;
        DrawCover(surface, rows, "MyCD", static_cast<int>(state.range(0)), fonts);
        benchmark::DoNotOptimize(surface.calls().data());
    }
}
BENCHMARK(BM_LayoutOnly)->Arg(1)->Arg(3)->Arg(8);

// A maximised preview: the 277 x 190 mm page fitted into about 1800 x 1235 pixels.
void BM_PreviewRepaint(benchmark::State& state)
{
    const Catalogue rows = fullCatalogue();
    const PrintFonts fonts = DefaultPrintFonts();
    QImage image(1800, 1235, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterCoverSurface surface(painter, CoverMapping::fitted(QRectF(0, 0, 1800, 1235), 2770, 1900));
        DrawCover(surface, rows, "MyCD", static_cast<int>(state.range(0)), fonts);
    }
}
BENCHMARK(BM_PreviewRepaint)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_PdfDocument(benchmark::State& state)
{
    const Catalogue rows = fullCatalogue();
    const PrintFonts fonts = DefaultPrintFonts();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(WriteCoverPdf(buffer, rows, "MyCD", 3, fonts));
        state.counters["bytes"] = static_cast<double>(buffer.size());
    }
}
BENCHMARK(BM_PdfDocument)->Unit(benchmark::kMillisecond);

} // namespace
