#pragma once

#include <QImage>

// Pixel work behind the text effects. Every function takes and returns premultiplied ARGB32
// pictures and is deterministic: the same picture and strength give the same result, so a
// label drawn twice looks the same.
namespace ImageFilters {

// A soft blur: three box passes each way approach a Gaussian of about `radius` pixels.
void blur(QImage& image, int radius);
// Random brightness changes of up to +-amount/2 on every covered pixel (amount 0..255).
void addNoise(QImage& image, int amount, quint32 seed);
// Scatters covered pixels by up to `radius` pixels, like paint from a spray can.
void spray(QImage& image, int radius, quint32 seed);

} // namespace ImageFilters
