// Usage: shell_marker_holder MARKER. Prints "held" and waits to be killed, or prints "refused"
// and ends with status 3 when another process holds the marker.
#include "shell/SingleInstance.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    SingleInstance marker(QString::fromLocal8Bit(argv[1]));
    if (marker.anotherIsRunning()) {
        std::puts("refused");
        return 3;
    }
    std::puts("held");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
