#include "shell/Tinstrucciones.h"

#include "common/ControlNames.h"
#include "common/ScreenCentre.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

Tinstrucciones::Tinstrucciones(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                         Qt::WindowSystemMenuHint),
      Memo1(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Tinstrucciones"));
    setWindowTitle(title(QString()));
    setFixedSize(466, 362);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    spoken(Memo1, QStringLiteral("Texto de la ayuda"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont text(QStringLiteral("Sans Serif"));
    text.setStyleHint(QFont::SansSerif);
    text.setPixelSize(13);
    Memo1->setFont(text);
    QPalette colours = Memo1->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(colours);
    // Keyboard selection and scrolling stay, the caret never shows on the read-only text.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setCursorWidth(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    ScreenCentre::place(*this);
}

QString Tinstrucciones::title(const QString &tool)
{
    return QStringLiteral("Ayuda de %1").arg(tool.isEmpty() ? QStringLiteral("Korvanix") : tool);
}

void Tinstrucciones::fillAndShow(const QStringList &lines, const QString &tool)
{
    // One window serves every tool: its title says whose text it holds.
    setWindowTitle(title(tool));
    Memo1->clear();
    for (const QString &line : lines)
        Memo1->appendPlainText(line);
    Memo1->moveCursor(QTextCursor::Start);
    show();
    raise();
    activateWindow();
}
