/*
 * Builds the plain Qt widgets of the invoice form, each placed by a fixed rectangle inside its
 * parent. The parent owns and deletes them, so the returned pointers are for access only. The more
 * special makers rest on the basic ones: resultEdit goes through edit, heading through label, and
 * rightAligned adjusts a label it is handed.
 */
#include "invoice/InvoiceControls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace InvoiceControls {

QFont formFont(int points, bool bold)
{
    // The style hint guides Qt to a sans-serif substitute where this family is not installed.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    // Starts from the widget's own palette so that its other colours stay. Input boxes draw with
    // Text and labels with WindowText, hence both roles.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *box = named(new QLineEdit(text, parent), name);
    box->setGeometry(geometry);
    return box;
}

QLineEdit *resultEdit(QWidget *parent, const QString &name, const QRect &geometry)
{
    return edit(parent, name, QStringLiteral("0"), geometry);
}

QLabel *label(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *caption = new QLabel(text, parent);
    caption->setGeometry(geometry);
    return caption;
}

QLabel *rightAligned(QLabel *caption)
{
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

QLabel *heading(QWidget *parent, const QString &text, const QRect &geometry)
{
    QLabel *caption = label(parent, text, geometry);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("background: rgb(37, 53, 94); color: white; "
                                          "font-weight: bold; font-size: 11px;"));
    return caption;
}

QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *frame = named(new QFrame(parent), name);
    frame->setGeometry(geometry);
    // QLabel derives from QFrame, so a bare QFrame selector would border the labels inside as
    // well; the #name part limits the rule to the frame with this object name.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid rgb(37, 53, 94); }").arg(name));
    return frame;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                    const QRect &geometry)
{
    auto *speedButton = named(new QPushButton(caption, parent), name);
    speedButton->setGeometry(geometry);
    return speedButton;
}

} // namespace InvoiceControls
