#pragma once

#include <QByteArray>
#include <QImage>

// One icon as the window shows it and the save commands write it.
struct IconImage
{
    QImage picture;      // decoded, ARGB32 premultiplied
    QByteArray iconFile; // an icon file holding just this image, its bytes as the source has them
};
