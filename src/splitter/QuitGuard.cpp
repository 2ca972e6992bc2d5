#include "splitter/QuitGuard.h"

#include "common/Prompter.h"

#include <QCoreApplication>
#include <QEvent>

QuitGuard::QuitGuard(QString question, std::function<bool()> busy, std::function<void()> agreed,
                     QObject *parent)
    : QObject(parent), m_question(std::move(question)), m_busy(std::move(busy)),
      m_agreed(std::move(agreed))
{
    QCoreApplication::instance()->installEventFilter(this);
}

QuitGuard::~QuitGuard()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool QuitGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || m_quitting)
        return false;
    // A second request while the question is open (another signal) waits for its answer.
    if (m_asking)
        return true;
    if (!m_busy())
        return false;
    m_asking = true;
    const bool yes = Prompter::instance().askYesNo(m_question);
    m_asking = false;
    if (!yes)
        return true;
    // Once agreed, the windows closing may request the quit again: it is not asked twice.
    m_quitting = true;
    m_agreed();
    return false;
}
