#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Writes small icon files and Windows programs holding icons, with pictures that are known
// pixel for pixel, for the icon tests, the fuzzer's seeds and the benchmark.
namespace TestIcons {

struct Image
{
    int width = 32;
    int height = 32;
    int bitCount = 32; // 1, 4, 8, 24 or 32
    bool png = false;  // stored as PNG (always 32 bits) instead of a bitmap and mask
    int seed = 0;      // tells the pictures apart
};

struct Group
{
    QList<Image> images;
    QString name; // a named group when not empty, else one with the number `id`
    quint16 id = 1;
};

enum class Machine { Pe32, Pe64 };

// A program file and where its parts are, for tests that damage it.
struct Program
{
    QByteArray bytes;
    qsizetype resources = 0;      // file offset of the resource directory
    qsizetype groupDirectory = 0; // file offset of the group-icon type directory
    qsizetype firstGroup = 0;     // file offset of the first group's data
    qsizetype firstImage = 0;     // file offset of the first icon image's data
};

/// The picture Qt's icon reader gives for `image`, as ARGB32 premultiplied.
QImage picture(const Image &image);
/// The bytes of `image` as an icon stores them.
QByteArray imageData(const Image &image);
/// An icon file with the images in this order.
QByteArray iconFile(const QList<Image> &images);
/// A program whose group-icon directory lists `groups` in this order (put named ones first),
/// after a code section of `codeBytes` bytes.
Program program(const QList<Group> &groups, Machine machine = Machine::Pe32,
                qsizetype codeBytes = 512);
/// Writes `bytes` to `path`.
bool save(const QString &path, const QByteArray &bytes);
/// Both pictures the same, pixel for pixel, once premultiplied.
bool samePicture(const QImage &a, const QImage &b);

} // namespace TestIcons
