#pragma once

#include <QTcpServer>

#include <functional>

// A listener that hands each accepted connection over as a bare descriptor, so that no socket
// object or notifier of the event loop is made for it.
class HandoffListener : public QTcpServer
{
    Q_OBJECT

public:
    using Taker = std::function<void(int descriptor)>;

    explicit HandoffListener(QObject *parent = nullptr) : QTcpServer(parent) {}
    /// Who takes the accepted descriptors; it owns each one it gets.
    void setTaker(Taker taker) { m_taker = std::move(taker); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Taker m_taker;
};
