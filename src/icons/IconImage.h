#pragma once

#include <QByteArray>
#include <QImage>

// One icon as the window shows it and the save commands write it.
struct IconImage
{
    QImage picture;      // decoded, ARGB32 premultiplied
    QByteArray iconFile; // an icon file holding just this image, its bytes as the source has them
    int bitCount = 0;    // colour depth: 1, 4, 8, 16, 24 or 32 bits a pixel (PNG: 32)
};
