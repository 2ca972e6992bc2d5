/*
 * Builds the child widgets of the mail pages and checks typed port numbers. The widget functions
 * create a child of the given parent, register its name through named(), place it at fixed
 * geometry and attach the hint; Qt's parent then owns it.
 */
#include "mail/PostilControls.h"

#include "common/ControlNames.h"
#include "common/LocaleText.h"
#include "mail/MailError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace PostilControls {

QLineEdit *labeledEdit(QWidget *parent, const QString &name, const QString &caption,
                       const QRect &geometry, const QString &hint)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setGeometry(geometry);
    box->setToolTip(hint);
    auto *label = new QLabel(caption, parent);
    captioned(box, label);
    // Sized before the move because the position depends on the label's width: for a box at x =
    // 100 and a 40-pixel caption, the label starts at 56 and ends 4 pixels before the box.
    label->adjustSize();
    label->move(geometry.x() - label->width() - 4, geometry.y() + 3);
    return box;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                    const QRect &geometry, const QString &hint)
{
    auto *speedButton = named(new QPushButton(caption, parent), name);
    speedButton->setGeometry(geometry);
    speedButton->setFlat(true);
    speedButton->setToolTip(hint);
    return speedButton;
}

QPlainTextEdit *logBox(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = named(new QPlainTextEdit(parent), name);
    box->setGeometry(geometry);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setToolTip(
        QStringLiteral("Aquí se muestra el proceso de envio, no tienes que escribir nada."));
    return box;
}

quint16 portNumber(const QString &text)
{
    const int port = LocaleText::toInt(text);
    // Checked while still an int: narrowed first, 65536 would wrap to 0.
    if (port < 1 || port > 65535)
        throw MailError(QStringLiteral("El puerto %1 no es válido.").arg(port));
    return quint16(port);
}

} // namespace PostilControls
