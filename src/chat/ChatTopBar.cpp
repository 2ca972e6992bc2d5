/*
 * Builds the strip of controls at the top of the chat window and hands back pointers to them. The
 * coloured panel comes first, since the controls are its children, and a horizontal layout then
 * places them in one row. No signals are connected here: whoever calls build gives the controls
 * their behaviour.
 */
#include "chat/ChatTopBar.h"

#include "chat/ChatLook.h"
#include "chat/ChatProtocol.h"
#include "chat/ChatTexts.h"
#include "common/ControlNames.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

ChatTopBar ChatTopBar::build(QWidget *window)
{
    ChatTopBar bar;
    bar.Panel1 = named(new QFrame(window), QStringLiteral("Panel1"));
    QFrame *panel = bar.Panel1;
    panel->setFixedHeight(45);
    ChatLook::fill(panel, ChatLook::accent);
    // Copied after fill, so that what fill has set in the palette is kept. Children without a
    // palette of their own inherit the white text from the panel.
    QPalette light = panel->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(light);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);

    const auto button = [panel](const QString &name, const QString &caption) {
        auto *b = named(new QPushButton(caption, panel), name);
        b->setAccessibleName(caption);
        return b;
    };
    bar.Button1 = button(QStringLiteral("Button1"), QStringLiteral("CONECTARSE a un servidor"));
    bar.Button2 = button(QStringLiteral("Button2"), QStringLiteral("CREAR un servidor"));
    bar.Button3 = button(QStringLiteral("Button3"), QStringLiteral("DESCONECTAR"));
    bar.SpeedButton1 = named(new QToolButton(panel), QStringLiteral("SpeedButton1"));
    bar.SpeedButton1->setText(QStringLiteral("IP"));
    bar.SpeedButton1->setAccessibleName(QStringLiteral("IP"));
    bar.SpeedButton1->setAccessibleDescription(QStringLiteral("Copiar la IP de este ordenador"));
    bar.SpeedButton2 = named(new QToolButton(panel), QStringLiteral("SpeedButton2"));
    bar.SpeedButton2->setText(QStringLiteral("?"));
    bar.SpeedButton2->setAccessibleName(QStringLiteral("?"));
    bar.SpeedButton2->setAccessibleDescription(QStringLiteral("Ayuda del chat"));
    bar.SpeedButton2->setToolTip(QStringLiteral("Ayuda"));
    bar.sonidos = named(new QCheckBox(QStringLiteral("sonidos"), panel), QStringLiteral("sonidos"));
    // Ticked before the caller can connect to it, so the starting state sends no toggled signal
    // and has to be read from the box.
    bar.sonidos->setChecked(true);
    bar.avisos = named(new QCheckBox(QStringLiteral("avisos"), panel), QStringLiteral("avisos"));
    bar.avisos->setToolTip(QStringLiteral("Avisar en el escritorio de los mensajes que llegan "
                                          "mientras la ventana del chat no está delante"));
    bar.avisos->setChecked(true);
    // Both boxes are typed into, so Tab reaches them, in the order they stand.
    bar.nick = spoken(named(new QLineEdit(ChatTexts::defaultNick, panel), QStringLiteral("nick")),
                      QStringLiteral("Tu nick"));
    bar.nick->setMaxLength(ChatProtocol::maxNickLength);
    bar.nick->setFixedWidth(70);
    bar.Label2 = named(new QLabel(QStringLiteral("Puerto:"), panel), QStringLiteral("Label2"));
    // The label has to exist by now, because captioned ties the port box to it.
    bar.puerto = captioned(named(new QLineEdit(QString::number(ChatProtocol::defaultPort), panel),
                                 QStringLiteral("puerto")),
                           bar.Label2);
    bar.puerto->setMaxLength(250);
    bar.puerto->setFixedWidth(45);

    // The row follows this list, which repeats the order of creation above. Qt's default Tab order
    // goes by creation, so a control moved in one place has to be moved in the other as well.
    for (QWidget *w : std::initializer_list<QWidget *>{
             bar.Button1, bar.Button2, bar.Button3, bar.SpeedButton1, bar.SpeedButton2, bar.sonidos,
             bar.avisos, bar.nick, bar.Label2, bar.puerto})
        row->addWidget(w);
    return bar;
}
