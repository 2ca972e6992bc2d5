#pragma once

#include "platform/SyntheticInput.h"

#include <QObject>
#include <QPoint>

class ClickScript;
class CornerStop;
struct ClickEntry;
class QTimer;
class SelectionText;
class SyntheticInput;

// Plays the script: waits each entry's time, moves the pointer to its point and clicks, round and
// round until stopped; an entry marked for the rewrite is double-clicked, the selected number
// read and, a second later, typed again in blocks of three. The pointer held in the top-left
// corner of the screen asks for the run to stop.
class ClickPlayer : public QObject
{
    Q_OBJECT

public:
    ClickPlayer(const ClickScript &script, SyntheticInput &input, SelectionText &selection,
                QObject *parent = nullptr);

    enum class Pass {
        Clicks,     ///< clicks and rewrites, round and round until stopped
        PointerOnly ///< only moves the pointer, once through the script, to try it out
    };

    /// Starts at the first entry after its wait. Throws ConvertError for a wait that is not a
    /// number (the player then stays started, as a run halted at that entry).
    void start(Pass pass = Pass::Clicks);
    /// Stops the clicks (and the watch on the corner); a rewrite already under way still types.
    void stop();
    /// The index of the next entry to click.
    int index() const { return m_index; }

    QTimer *go;     ///< the wait before the next click
    QTimer *Timer1; ///< the second between an "Ftel" click and its typing

signals:
    /// Entry `number` (1-based) has just been clicked (or pointed at).
    void clicked(int number);
    /// A pass that only points has been through the script.
    void finished();
    /// The user held the pointer in the corner: the run is to stop as for its stop key.
    void stopRequested();
    /// The text found at an "Ftel" point (at most 254 characters).
    void captured(const QString &text);
    /// The captured text without spaces, just before it is typed again.
    void rewriting(const QString &compact);

private:
    void goTimer();
    void click(const ClickEntry &entry, QPoint point);
    void Timer1Timer();
    void play(const QList<InputAction> &actions);
    /// The wait of entry `row`, 0 or more; throws ConvertError.
    int waitOf(int row) const;

    const ClickScript &m_script;
    SyntheticInput &m_input;
    SelectionText &m_selection;
    CornerStop *m_cornerStop;
    int m_index = 0;
    Pass m_pass = Pass::Clicks;
    QString m_captured;
};
