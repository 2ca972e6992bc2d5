#include "common/KorApplication.h"

int main(int argc, char **argv)
{
    KorApplication app(argc, argv);
    return 0;
}
