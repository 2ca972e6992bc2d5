#pragma once

#include "common/ControlNames.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QString>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QRect;
class QWidget;

// The few kinds of control the invoice form is made of, each at a fixed place.
namespace InvoiceControls {

inline const QColor Navy(0, 0, 128);
inline const QColor Green(0, 128, 0);

QFont formFont(int points, bool bold);
void setTextColor(QWidget *widget, const QColor &color);

QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
/// A box showing "0" that the user may type into but Tab passes over.
QLineEdit *resultEdit(QWidget *parent, const QString &name, const QRect &geometry);
QLabel *label(QWidget *parent, const QString &text, const QRect &geometry);
QLabel *rightAligned(QLabel *caption);
/// A column heading: white on the accent colour.
QLabel *heading(QWidget *parent, const QString &text, const QRect &geometry);
/// A panel with a thin border in the accent colour.
QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry);
QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                    const QRect &geometry);

/// The heading stands above the first row only, but names the whole column.
template <std::size_t Rows>
void captionColumn(const std::array<QLineEdit *, Rows> &column, QLabel *heading)
{
    captioned(column[0], heading);
    for (QLineEdit *box : column)
        box->setAccessibleDescription(captionText(*heading));
}

} // namespace InvoiceControls
