#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One request to a desktop portal: the method call that starts it and the Response signal on
// its request object that ends it. The portal never gives up on its own (a permission dialog
// may stay open for ever), so every request has a time limit of ours.
namespace PortalRequest {

struct Answer
{
    enum class Outcome {
        Granted, ///< response 0
        Refused, ///< response 1: the user said no
        Failed,  ///< response 2, an error reply, no answer in time
    };
    Outcome outcome = Outcome::Failed;
    QVariantMap results;
    QString error; ///< for Failed: the D-Bus error or what went wrong, for a report
};

/// Calls `method` of the portal `interface` with `arguments` followed by `options` (a
/// handle_token is added) and waits at most `limitMilliseconds` for its Response. Windows keep
/// painting meanwhile; the user's input to them waits.
Answer call(const QDBusConnection &bus, const QString &interface, const QString &method,
            const QVariantList &arguments, QVariantMap options, int limitMilliseconds);

/// A token for a request's or a session's handle, unique among this program's own.
QString newToken();

/// The portal frontend's name and object.
QString service();
QString path();

} // namespace PortalRequest

// Receives one request's Response (QtDBus delivers signals to slots only).
class PortalResponse : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool answered = false;
    uint response = 2;
    QVariantMap results;

signals:
    void done();

public slots:
    void receive(uint code, const QVariantMap &values)
    {
        answered = true;
        response = code;
        results = values;
        emit done();
    }
};
