#pragma once

#include <QString>

class QLabel;
class QWidget;

// The status bar: the ALT + C hint at the left, the shown cursor position at the right.
struct StatusPanel
{
    QWidget *Panel1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *x = nullptr;
    QLabel *y = nullptr;

    /// What `x` and `y` show while the detector is off.
    static QString blank() { return QStringLiteral("       "); }
    /// The hint, or that ALT + C could not be had.
    static QString hint(bool available)
    {
        return available ? QStringLiteral("   ALT + C = agregar coordenada")
                         : QStringLiteral("   ALT + C no disponible");
    }

    static StatusPanel build(QWidget *parent);
};
