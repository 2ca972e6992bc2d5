// The reference: a Qt Widgets program that shows one empty window of the launcher's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(576, 201);
    window.show();
    return app.exec();
}
