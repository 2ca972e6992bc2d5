#include "platform/PrimarySelectionText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

void PrimarySelectionText::fetch(std::function<void(const QString &)> done)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection()) {
        done(QString());
        return;
    }
    // The clicks that make the selection are still on their way to their program, and a
    // multiple click changes the selection more than once: read it once it has been quiet for
    // a moment, and never wait longer than the limit.
    auto *wait = new QObject(&m_pending);
    auto *settle = new QTimer(wait);
    settle->setSingleShot(true);
    settle->setInterval(m_settle);
    auto *limit = new QTimer(wait);
    limit->setSingleShot(true);
    // Only a selection made after the clicks counts: what was selected before belongs to another
    // window or an earlier round, and a click that selects nothing (an empty field) reads empty.
    const auto finish = [wait, clipboard, done = std::move(done)] {
        if (wait->property("done").toBool())
            return;
        wait->setProperty("done", true);
        wait->deleteLater();
        done(wait->property("changed").toBool() ? clipboard->text(QClipboard::Selection)
                                                : QString());
    };
    QObject::connect(clipboard, &QClipboard::selectionChanged, settle, [wait, settle] {
        wait->setProperty("changed", true);
        settle->start();
    });
    QObject::connect(settle, &QTimer::timeout, wait, finish);
    QObject::connect(limit, &QTimer::timeout, wait, finish);
    limit->start(m_limit);
}

std::unique_ptr<SelectionText> createSelectionText()
{
    return std::make_unique<PrimarySelectionText>();
}
