#pragma once

#include <QObject>

// Keeps every hint of the application up until the mouse leaves its control.
class HintPause : public QObject
{
    Q_OBJECT
public:
    /// How long a hint stays up: 25 minutes.
    static constexpr int Milliseconds = 1500000;

    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
