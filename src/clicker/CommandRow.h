#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The detector switch, the help and the start, side by side.
struct CommandRow
{
    QPushButton *Button3 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *gogo = nullptr;
    QHBoxLayout *layout = nullptr;

    /// The detector button's caption while the detector is on, and while it is off.
    static QString detectorOnCaption() { return QStringLiteral("APAGAR detector coordenadas"); }
    static QString detectorOffCaption() { return QStringLiteral("ENCENDER detector coordenadas"); }

    static CommandRow build(QWidget *parent);
};
