// The references: a Qt Widgets program that shows one window of the launcher's size, empty or
// with one label (built twice, with and without WITH_LABEL). Text costs: the font machinery
// loads only once something is drawn with it.
#include <QApplication>
#include <QWidget>
#ifdef WITH_LABEL
#include <QLabel>
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(578, 203);
#ifdef WITH_LABEL
    // Top left, so that the middle of the window shows the background.
    QLabel label(QStringLiteral("Korvanix es gratuito: puedes usarlo, copiarlo y repartirlo "
                                "libremente, pero no venderlo."),
                 &window);
    label.move(8, 8);
#endif
    window.show();
    return app.exec();
}
