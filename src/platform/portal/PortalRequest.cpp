/*
 * A portal call is made to look synchronous here: call() starts the method, then runs a local
 * event loop until the Response signal, an error or the time limit. It subscribes to a predicted
 * request path before calling, and moves the subscription if the reply names another path.
 * PortalResponse holds what the signal brought, and call() turns that into an Answer. Other events
 * are handled while it waits, so a caller must expect to be entered again.
 */
#include "platform/portal/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

namespace PortalRequest {

namespace {
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Where the frontend puts the request object for this token, so the answer is listened for
// before the call is made and cannot be missed.
QString expectedPath(const QDBusConnection &bus, const QString &token)
{
    // A bus name of ":1.42" loses its colon and becomes "1_42", so with the token "abc" the path
    // ends in "request/1_42/abc".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// The connection is taken by value because connect() is not const; copies of a QDBusConnection
// refer to the same connection.
bool listen(QDBusConnection bus, const QString &requestPath, PortalResponse &response)
{
    return bus.connect(service(), requestPath, requestInterface, QStringLiteral("Response"),
                       &response, SLOT(receive(uint, QVariantMap)));
}

void stopListening(QDBusConnection bus, const QString &requestPath, PortalResponse &response)
{
    bus.disconnect(service(), requestPath, requestInterface, QStringLiteral("Response"), &response,
                   SLOT(receive(uint, QVariantMap)));
}
} // namespace

QString newToken()
{
    // The token becomes the last element of an object path, where letters and digits are allowed
    // but a hyphen or a dot is not.
    return QStringLiteral("korvanix%1").arg(QRandomGenerator::global()->generate());
}

QString service()
{
    return QStringLiteral("org.freedesktop.portal.Desktop");
}

QString path()
{
    return QStringLiteral("/org/freedesktop/portal/desktop");
}

Answer call(const QDBusConnection &bus, const QString &interface, const QString &method,
            const QVariantList &arguments, QVariantMap options, int limitMilliseconds)
{
    Answer answer;
    if (!bus.isConnected()) {
        // The outcome stays at its initial Failed here, as it does below when no Response came.
        answer.error = QStringLiteral("sin bus de sesión");
        return answer;
    }
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    QString requestPath = expectedPath(bus, token);
    PortalResponse response;
    listen(bus, requestPath, response);

    QDBusMessage message = QDBusMessage::createMethodCall(service(), path(), interface, method);
    message.setArguments(arguments + QVariantList{options});
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&response, &PortalResponse::done, &loop, &QEventLoop::quit);
    // One limit covers the whole exchange, from the method call to the user's decision.
    limit.start(limitMilliseconds);

    // Declared last and so destroyed first: the handler refers to the locals above and cannot run
    // once they are gone.
    QDBusPendingCallWatcher started(bus.asyncCall(message, limitMilliseconds));
    QObject::connect(&started, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusMessage reply = started.reply();
        // A good reply does not end the wait; it gives the request's path, and the loop goes on
        // until the Response or the limit.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("o")) {
            answer.error = reply.type() == QDBusMessage::ErrorMessage
                               ? reply.errorName() + QStringLiteral(": ") + reply.errorMessage()
                               : QStringLiteral("respuesta inesperada del portal");
            loop.quit();
            return;
        }
        // Older frontends choose another path: listen there instead.
        const QString given = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        if (given != requestPath && !response.answered) {
            stopListening(bus, requestPath, response);
            requestPath = given;
            listen(bus, requestPath, response);
        }
    });
    // quit() has no effect on a loop that is not running, so an answer or error that is already
    // here must skip exec(), which would otherwise wait for the timer.
    if (!response.answered && answer.error.isEmpty())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    stopListening(bus, requestPath, response);

    if (response.answered) {
        answer.results = response.results;
        // Codes 0 and 1 have outcomes of their own; another, such as 2, becomes Failed and is
        // quoted in the error.
        answer.outcome = response.response == 0   ? Answer::Outcome::Granted
                         : response.response == 1 ? Answer::Outcome::Refused
                                                  : Answer::Outcome::Failed;
        if (answer.outcome == Answer::Outcome::Failed)
            answer.error = QStringLiteral("el portal respondió %1").arg(response.response);
        return answer;
    }
    // With neither a Response nor an error, it was the time limit that ended the wait. The message
    // gives whole seconds: 60000 becomes 60.
    if (answer.error.isEmpty()) {
        answer.error =
            QStringLiteral("el portal no respondió en %1 s").arg(limitMilliseconds / 1000);
        // A dialog still open would otherwise answer a request nobody waits for.
        bus.send(QDBusMessage::createMethodCall(service(), requestPath, requestInterface,
                                                QStringLiteral("Close")));
    }
    return answer;
}

} // namespace PortalRequest
