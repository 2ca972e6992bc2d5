// Writes the icon fuzzer's seeds to the folder named first and empties the corpus folder named
// second: programs of both widths, named and numbered groups, every colour depth, icon files.
#include "TestIcons.h"

#include <QDir>

#include <cstdio>

using TestIcons::Group;
using TestIcons::Image;
using TestIcons::Machine;

int main(int argc, char **argv)
{
    // Exit status 2 means wrong arguments, 1 a folder or file that could not be written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: icons_fuzz_seeds SEEDS CORPUS\n");
        return 2;
    }
    const QString seeds = QString::fromLocal8Bit(argv[1]);
    const QString corpus = QString::fromLocal8Bit(argv[2]);
    // Both folders go with everything in them, so the arguments must name folders that hold
    // nothing else. Seeds of an earlier run thus don't linger beside the new ones.
    QDir(seeds).removeRecursively();
    QDir(corpus).removeRecursively();
    if (!QDir().mkpath(seeds) || !QDir().mkpath(corpus))
        return 1;

    // One group goes by name, the other two have an empty name and a number. The last field of
    // every Image differs, here and in the icon files below, running from 1 to 8.
    const QList<Group> mixed = {
        Group{{Image{16, 16, 4, false, 1}, Image{32, 32, 8, false, 2}}, QStringLiteral("APP"), 0},
        Group{{Image{16, 16, 1, false, 3}, Image{24, 24, 24, false, 4}}, {}, 7},
        Group{{Image{20, 20, 32, true, 5}}, {}, 9},
    };
    // The same mixed groups go into a program of either width, so those two seeds differ by
    // machine alone. pe64-none.exe covers a program without icon groups.
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("pe32-one.exe"), TestIcons::program({mixed.first()}).bytes},
        {QStringLiteral("pe32-mixed.dll"), TestIcons::program(mixed).bytes},
        {QStringLiteral("pe64-mixed.dll"), TestIcons::program(mixed, Machine::Pe64).bytes},
        {QStringLiteral("pe64-none.exe"), TestIcons::program({}, Machine::Pe64).bytes},
        {QStringLiteral("icon.ico"),
         TestIcons::iconFile({Image{16, 16, 8, false, 6}, Image{32, 32, 32, false, 7}})},
        {QStringLiteral("png.ico"), TestIcons::iconFile({Image{12, 12, 32, true, 8}})},
    };
    // Stops at the first file that can't be saved; those already written stay.
    for (const auto &[name, bytes] : files)
        if (!TestIcons::save(QDir(seeds).filePath(name), bytes))
            return 1;
    return 0;
}
