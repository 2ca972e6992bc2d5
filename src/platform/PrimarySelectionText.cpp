/*
 * Waits after the clicks until the primary selection is quiet or a limit passes, then answers with
 * empty text or asks the source for the selected text. Each fetch has its own wait object, which
 * parents its timers and is the context of its connections, so deleting it ends that round alone.
 */
#include "platform/PrimarySelectionText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

PrimarySelectionText::PrimarySelectionText(std::unique_ptr<Source> source, int settleMilliseconds,
                                           int limitMilliseconds)
    : m_source(std::move(source)), m_settle(settleMilliseconds), m_limit(limitMilliseconds)
{}

PrimarySelectionText::~PrimarySelectionText() = default;

void PrimarySelectionText::fetch(QPoint point, Done done)
{
    // Without a source or a primary selection, `done` is called before fetch() returns.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!m_source || !clipboard || !clipboard->supportsSelection()) {
        done(std::nullopt);
        return;
    }
    // The clicks are still on their way to their program, and a multiple click changes the
    // selection more than once: decide once it has been quiet for a moment, or at the limit.
    auto *wait = new QObject(&m_pending);
    auto *settle = new QTimer(wait);
    settle->setSingleShot(true);
    settle->setInterval(m_settle);
    auto *limit = new QTimer(wait);
    limit->setSingleShot(true);
    // Shared, because the lambdas that use them run after fetch() has returned.
    auto changed = std::make_shared<bool>(false);
    auto finish = std::make_shared<Done>(std::move(done));
    // Either timer can arrive here first; the property makes the later one do nothing, so the
    // source is asked once.
    const auto decide = [this, wait, changed, finish, point] {
        if (wait->property("decided").toBool())
            return;
        wait->setProperty("decided", true);
        QObject::disconnect(QGuiApplication::clipboard(), nullptr, wait, nullptr);
        if (!*changed && !m_source->ownerHolds(point)) {
            wait->deleteLater();
            (*finish)(QString());
            return;
        }
        // If this object is destroyed before the answer comes, the wait is gone and `done` is not
        // called.
        QPointer<QObject> alive(wait);
        m_source->read(m_limit, [alive, finish](const std::optional<QString> &text) {
            if (!alive)
                return;
            alive->deleteLater();
            (*finish)(text);
        });
    };
    QObject::connect(clipboard, &QClipboard::selectionChanged, wait, [changed, settle] {
        *changed = true;
        // Restarts the quiet time: with 150 ms, changes at 0 and 100 ms lead to a decision at
        // about 250 ms.
        settle->start();
    });
    QObject::connect(settle, &QTimer::timeout, wait, decide);
    QObject::connect(limit, &QTimer::timeout, wait, decide);
    settle->start();
    limit->start(m_limit);
}
