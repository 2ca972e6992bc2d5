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
/// A box showing "0" that the calculation fills and the user may type into.
QLineEdit *resultEdit(QWidget *parent, const QString &name, const QRect &geometry);
QLabel *label(QWidget *parent, const QString &text, const QRect &geometry);
QLabel *rightAligned(QLabel *caption);
/// A column heading: white on the accent colour.
QLabel *heading(QWidget *parent, const QString &text, const QRect &geometry);
/// A panel with a thin border in the accent colour.
QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry);
QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                    const QRect &geometry);

/// The heading stands above the first row only, but names the whole column: "CANT." for the
/// first row, "CANT., línea 2" below it.
template <std::size_t Rows>
void captionColumn(const std::array<QLineEdit *, Rows> &column, QLabel *heading)
{
    captioned(column[0], heading);
    for (std::size_t i = 0; i < Rows; ++i) {
        const QString row = QStringLiteral("línea %1").arg(i + 1);
        if (i > 0)
            spoken(column[i], captionText(*heading) + QStringLiteral(", ") + row);
        column[i]->setAccessibleDescription(row);
    }
}

} // namespace InvoiceControls
