#include "shell/Tnovedades.h"

#include "common/ControlNames.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Tnovedades::Tnovedades(ToolHost &, QWidget *owner)
    : QWidget(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Memo1(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Tnovedades"));
    setWindowTitle(QStringLiteral(" Novedades "));
    WhiteBackground::paint(*this);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    spoken(Memo1, QStringLiteral("Novedades de cada versión"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFile history(QStringLiteral(":/shell/novedades.txt"));
    if (history.open(QIODevice::ReadOnly | QIODevice::Text))
        Memo1->setPlainText(QString::fromUtf8(history.readAll()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 4, 6, 5);
    layout->addWidget(Memo1);
    resize(437, 408);
    ScreenCentre::place(*this);
}
