#include "shell/TSplashForm.h"

#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Label1(new QLabel(QStringLiteral("Cargando"), this)),
      Label2(new QLabel(QStringLiteral("Por favor, espere..."), this))
{
    setObjectName(QStringLiteral("TSplashForm"));
    setWindowTitle(QStringLiteral(" Cargando ..."));
    WhiteBackground::paint(*this);
    setFixedSize(199, 74);

    QFont bold = font();
    bold.setPixelSize(19);
    bold.setBold(true);
    for (QLabel *label : {Label1, Label2}) {
        label->setFont(bold);
        QPalette black = label->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(black);
    }
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    ScreenCentre::place(*this);
}

void TSplashForm::showPainted()
{
    show();
    repaint();
    // The message loop is not running yet: let the window system map and draw the window now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
