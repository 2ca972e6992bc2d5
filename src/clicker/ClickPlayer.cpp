#include "clicker/ClickPlayer.h"

#include "clicker/ClickScript.h"
#include "clicker/CornerStop.h"
#include "clicker/PhoneRewrite.h"
#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/LocaleText.h"
#include "platform/SelectionText.h"
#include "platform/SyntheticInput.h"

#include <QTimer>

namespace {
constexpr qsizetype capturedLimit = 254;
constexpr int rewriteDelay = 1000;
// Between the clicks of a multiple click: a person's rhythm, well inside any double-click time.
// Clicks that reach the server in the same millisecond get lost: a window manager that takes
// every press first to focus the window lets only some of them through to it.
constexpr int multiClickGap = 50;
// How often a click held back by the pointer in the corner looks again.
constexpr int cornerRecheck = 50;
} // namespace

ClickPlayer::ClickPlayer(const ClickScript &script, SyntheticInput &input, SelectionText &selection,
                         QObject *parent)
    : QObject(parent), go(named(new QTimer(this), QStringLiteral("go"))),
      Timer1(named(new QTimer(this), QStringLiteral("Timer1"))), m_script(script), m_input(input),
      m_selection(selection), m_cornerStop(new CornerStop(input, this))
{
    go->setSingleShot(true);
    Timer1->setSingleShot(true);
    Timer1->setInterval(rewriteDelay);
    connect(go, &QTimer::timeout, this, ErrorGuard::guarded([this] { goTimer(); }));
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));
    connect(m_cornerStop, &CornerStop::held, this, &ClickPlayer::stopRequested);
}

int ClickPlayer::waitOf(int row) const
{
    // A wait of zero or less clicks at once.
    return std::max(0, LocaleText::toInt(m_script.at(row).timpo));
}

void ClickPlayer::start(Pass pass)
{
    m_pass = pass;
    m_index = 0;
    m_cornerStop->start();
    go->setInterval(waitOf(0));
    go->start();
}

void ClickPlayer::stop()
{
    go->stop();
    m_cornerStop->stop();
}

void ClickPlayer::play(const QList<InputAction> &actions)
{
    // A session that withholds input (or a refused permission) says why in its own words.
    if (!m_input.run(actions))
        throw KorError(QStringLiteral("InputError"),
                       m_input.sessionNotice().isEmpty()
                           ? QStringLiteral("Synthetic input is not available on this desktop")
                           : m_input.sessionNotice());
}

void ClickPlayer::goTimer()
{
    go->stop();
    // The script may have shrunk while the player waited.
    if (m_index >= m_script.size())
        m_index = 0;
    if (m_script.isEmpty())
        return;
    if (m_cornerStop->holding()) {
        go->start(cornerRecheck);
        return;
    }
    const int row = m_index;
    emit clicked(row + 1);

    const ClickEntry &entry = m_script.at(row);
    const QPoint point(LocaleText::toInt(entry.corx), LocaleText::toInt(entry.cory));
    const bool last = row + 1 >= m_script.size();
    if (m_pass == Pass::PointerOnly) {
        play({InputAction::moveTo(point)});
        m_cornerStop->playerMovedTo(point);
        if (last) {
            emit finished();
            return;
        }
    } else {
        click(entry, point);
    }

    m_index = last ? 0 : row + 1;
    go->setInterval(waitOf(m_index));
    go->start();
}

void ClickPlayer::click(const ClickEntry &entry, QPoint point)
{
    const bool rewrite = entry.fix == QLatin1String("1");
    QList<InputAction> actions{InputAction::moveTo(point)};
    // A spaced number is several words: with the entry's own click this makes a triple click,
    // which selects the whole field, and on X11 the selection is all that can be read of it.
    if (rewrite) {
        actions << InputAction::leftClick() << InputAction::pause(multiClickGap)
                << InputAction::leftClick() << InputAction::pause(multiClickGap);
    }
    actions << (entry.doi == QLatin1String("I") ? InputAction::leftClick()
                                                : InputAction::rightClick());
    play(actions);
    m_cornerStop->playerMovedTo(point);
    if (!rewrite)
        return;
    m_selection.fetch(point, [this](const std::optional<QString> &text) {
        m_captured = text.value_or(QString()).left(capturedLimit);
        emit captured(m_captured);
        // Typing over a field whose text is unknown would replace it with nothing.
        if (text)
            Timer1->start();
    });
}

void ClickPlayer::Timer1Timer()
{
    Timer1->stop();
    const QString compact = PhoneRewrite::withoutSpaces(m_captured);
    emit rewriting(compact);
    // Typed in one go, as a person at the keyboard would: no click comes between the keys.
    play(PhoneRewrite::keystrokes(PhoneRewrite::regrouped(compact)));
}
