#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (logout, shutdown, Ctrl+C, a closed terminal) into a Qt
// signal, so the suite ends the same orderly way as its own exit button. The handler only
// writes one byte to a pipe; everything else runs in the event loop.
class OrderlyExit : public QObject
{
    Q_OBJECT

public:
    explicit OrderlyExit(QObject *parent = nullptr);
    ~OrderlyExit() override;
    OrderlyExit(const OrderlyExit &) = delete;
    OrderlyExit &operator=(const OrderlyExit &) = delete;

signals:
    void requested();

private:
    void drain();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
