// Warming the photo cache of a big photo draw: 2,000 participants whose photos are 12-megapixel
// camera pictures, decoded and scaled to the cells of a five-winner draw from a cold cache.
#include "benchsupport.h"

#include "board/photocache.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// The process's peak resident memory in megabytes.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// One 12-megapixel picture with detail enough to compress like a photo, and 2,000 names for it.
const QStringList& photoFiles()
{
    static QTemporaryDir dir;
    static QStringList files;
    if (!files.isEmpty())
        return files;
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 16) % 256, (y / 12) % 256, int(noise.bounded(64)) + 96);
    }
    const QString original = dir.filePath(QStringLiteral("camera.jpg"));
    image.save(original, "JPG", 90);
    for (int i = 0; i < 2000; ++i) {
        const QString name = dir.filePath(QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        QFile::link(original, name);
        files << name;
    }
    return files;
}

} // namespace

static void BM_PhotoWarm2000(benchmark::State& state)
{
    benchApplication();
    const QStringList& files = photoFiles();
    qint64 cached = 0;
    for (auto _ : state) {
        PhotoCache cache;
        cache.warm(files, QSize(240, 180));
        cache.waitForWarm();
        cached = cache.bytes();
    }
    state.counters["cached_MB"] = double(cached) / (1024 * 1024);
    state.counters["peak_RSS_MB"] = peakResidentMb();
}
BENCHMARK(BM_PhotoWarm2000)->Unit(benchmark::kMillisecond)->Iterations(1);
