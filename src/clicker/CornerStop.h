#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include <optional>

class QTimer;
class SyntheticInput;

// A way to stop a run with the mouse alone, when clicks come too fast to reach a key: the
// pointer held in the top-left corner of the screen for half a second.
class CornerStop : public QObject
{
    Q_OBJECT

public:
    static constexpr int holdMilliseconds = 500;

    CornerStop(const SyntheticInput &input, QObject *parent);

    void start();
    void stop();
    /// Where the player has just put the pointer: a script's own point in the corner does not
    /// count until the user has moved the pointer away from it.
    void playerMovedTo(QPoint point);
    /// Whether the user holds the pointer in the corner now (held() comes from the watch only);
    /// the player waits while so, or its next click would take the pointer out of the corner
    /// before the half second is up.
    bool holding();

signals:
    void held();

private:
    const SyntheticInput &m_input;
    QTimer *m_poll;
    QElapsedTimer m_inCorner;
    std::optional<QPoint> m_playerPoint;
};
