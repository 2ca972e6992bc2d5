// The icon command line alone, for timing it while the suite's executable lacks the verb.
#include "icons/IconsCommandLine.h"

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const int status = runIconsCommand(arguments);
    if (status == 2)
        std::fputs("Uso: icons_driver icons ARCHIVO [--to PREFIJO [--bmp]]\n", stderr);
    return status;
}
