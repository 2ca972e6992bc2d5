// Usage: raw_picture PICTURE.png FUNCTION OUTPUT.cpp
// Decodes a PNG with Qt's own reader, as the program would at start-up, and writes a C++ source
// whose FUNCTION (in BuiltInPixels) returns those very pixels, in the format the reader gave.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: raw_picture PICTURE.png FUNCTION OUTPUT.cpp\n");
        return 2;
    }
    QImageReader reader(QFile::decodeName(argv[1]), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "raw_picture: cannot read %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    QByteArray source;
    source += "// Written by raw_picture from " + QFileInfo(reader.fileName()).fileName().toUtf8() +
              ": do not edit.\n";
    source += "#include \"shell/BuiltInPixels.h\"\n\nnamespace {\n\n";
    source += "alignas(16) const unsigned char pixels[] = {";
    const auto *bytes = image.constBits();
    for (qsizetype i = 0; i < image.sizeInBytes(); ++i) {
        source += (i % 24 == 0) ? "\n    " : " ";
        source += QByteArray::number(bytes[i]) + ',';
    }
    source += "\n};\n\n} // namespace\n\n";
    source += "QImage BuiltInPixels::" + QByteArray(argv[2]) + "()\n{\n";
    source += "    return QImage(pixels, " + QByteArray::number(image.width()) + ", " +
              QByteArray::number(image.height()) + ", " + QByteArray::number(image.bytesPerLine()) +
              ", QImage::Format(" + QByteArray::number(int(image.format())) + "));\n}\n";

    QSaveFile output(QFile::decodeName(argv[3]));
    if (!output.open(QIODevice::WriteOnly) || output.write(source) != source.size() ||
        !output.commit()) {
        std::fprintf(stderr, "raw_picture: cannot write %s: %s\n", argv[3],
                     qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
