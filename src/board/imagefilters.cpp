/*
 * Applies three pixel filters in place to premultiplied ARGB32 images. blur runs a sliding-window
 * box average along every row and then down every column, and repeats this three times. Each line
 * is first copied into a scratch buffer, so a pass reads only pixels it has not yet written.
 * addNoise and spray take their random offsets from a generator seeded by the caller, so the same
 * image, strength and seed give the same result.
 */
#include "imagefilters.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace {

// One box pass over a line of `count` pixels, from the packed `in` to `out`, whose pixels lie
// `stride` apart.
void boxLine(const QRgb* in, QRgb* out, int count, int stride, int radius)
{
    // The sum always covers exactly `window` pixels, because at() repeats the nearest edge pixel
    // for indices outside the line, so every average divides by the same count; with radius 2,
    // each output pixel is the mean of 5 pixels.
    const int window = 2 * radius + 1;
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](QRgb p, int sign) {
        sum[0] += sign * qAlpha(p);
        sum[1] += sign * qRed(p);
        sum[2] += sign * qGreen(p);
        sum[3] += sign * qBlue(p);
    };
    auto at = [&](int i) { return in[std::clamp(i, 0, count - 1)]; };
    // Primes the sum with in[-radius..radius]. Each step of the next loop writes the current
    // average, then slides the window right by one by adding i+radius+1 and dropping i-radius.
    for (int i = -radius; i <= radius; ++i)
        add(at(i), 1);
    for (int i = 0; i < count; ++i) {
        out[i * stride] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
        add(at(i + radius + 1), 1);
        add(at(i - radius), -1);
    }
}

} // namespace

namespace ImageFilters {

void blur(QImage& image, int radius)
{
    if (radius <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    // Three passes of a third of the radius each.
    const int pass = std::max(1, radius / 3);
    // Sized to the longer side, so the one buffer serves both rows and columns.
    std::vector<QRgb> line(static_cast<size_t>(std::max(w, h)));
    // Worked number: radius 9 gives pass 3, a 7-pixel window each time; radius 1 or 2 still gives
    // pass 1, a 3-pixel window.
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::copy(row, row + w, line.begin());
            boxLine(line.data(), row, w, 1, pass);
        }
        auto* bits = reinterpret_cast<QRgb*>(image.bits());
        // Rows may be padded past width*4 bytes, so column pixels are addressed by the row stride
        // in QRgb units rather than by the width.
        const int stride = int(image.bytesPerLine() / 4);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[static_cast<size_t>(y)] = bits[y * stride + x];
            boxLine(line.data(), bits + x, h, stride, pass);
        }
    }
}

void addNoise(QImage& image, int amount, quint32 seed)
{
    // Out-of-range amounts are clamped rather than rejected; 0 leaves the image untouched.
    amount = std::clamp(amount, 0, 255);
    if (amount == 0 || image.isNull())
        return;
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            // Premultiplied: a channel never exceeds the alpha.
            const int d = int(random.bounded(amount + 1)) - amount / 2;
            // d is scaled by coverage, so a pixel's change is proportional to its alpha; with
            // amount 40, d lies in -20..20, and a pixel with alpha 128 moves by at most 10.
            auto shift = [&](int c) { return std::clamp(c + d * a / 255, 0, a); };
            row[x] = qRgba(shift(qRed(p)), shift(qGreen(p)), shift(qBlue(p)), a);
        }
    }
}

void spray(QImage& image, int radius, quint32 seed)
{
    if (radius <= 0 || image.isNull())
        return;
    // Reads come from this copy while the image is cleared and rewritten. A later pixel landing on
    // the same target overwrites an earlier one, and a target no pixel reaches stays transparent.
    const QImage source = image.copy();
    image.fill(Qt::transparent);
    QRandomGenerator random(seed);
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(in[x]) == 0)
                continue;
            // Clamping piles pixels that are thrown past the border onto the edge rows and
            // columns.
            const int tx = std::clamp(x + int(random.bounded(2 * radius + 1)) - radius, 0, w - 1);
            const int ty = std::clamp(y + int(random.bounded(2 * radius + 1)) - radius, 0, h - 1);
            reinterpret_cast<QRgb*>(image.scanLine(ty))[tx] = in[x];
        }
    }
}

} // namespace ImageFilters
