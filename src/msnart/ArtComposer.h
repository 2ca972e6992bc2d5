#pragma once

#include "msnart/ArtCatalogue.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The composition behind the window: the slot selections, the current entry, the working grid,
// the preview mosaic and the composed text that goes to the clipboard.
class ArtComposer
{
public:
    static constexpr int previewWidth = 355;
    static constexpr int previewHeight = 247;
    static constexpr int cellPitch = 19;

    /// `workingGrid` is the grid before the first choice; the first generar() empties it.
    ArtComposer(const ArtCatalogue &catalogue, QStringList workingGrid);

    /// The emoticon slot `slot` (0 to 3) fills; nullopt removes its cells.
    std::optional<int> selection(int slot) const { return m_selections.at(slot); }
    void select(int slot, std::optional<int> emoticon);

    /// Makes `name` the current entry: its shown slots take their starting emoticons, the
    /// others keep theirs; then composes it.
    void choose(const QString &name);
    /// Composes the current entry from its catalogue rows; does nothing without one.
    void cambiaimagen();
    /// Puts the slots' codes into the working grid, paints the preview and builds the text.
    void generar();
    /// Puts the composed text on the clipboard: for the classic target the whole text, for
    /// another the message shown now.
    void copyToClipboard() const;

    /// Writes the composition for target `index` of ArtTargets::all() from now on (0, the
    /// classic messenger, at first) and copies it.
    void setTarget(int index);
    int target() const { return m_target; }
    /// The composition as the target writes it, in messages (one for the classic target);
    /// empty when a row alone does not fit in one.
    const QStringList &messages() const { return m_messages; }
    /// The message on the clipboard, from 0.
    int message() const { return m_message; }
    /// Puts the next message on the clipboard, after the last the first again.
    void nextMessage();

    const QString &currentEntry() const { return m_currentEntry; }
    const QStringList &workingGrid() const { return m_workingGrid; }
    const QString &composedText() const { return m_composedText; }
    const QImage &preview() const { return m_preview; }

private:
    void pintar();
    void cambiapaletra();
    void writeForTarget();

    const ArtCatalogue &m_catalogue;
    std::array<std::optional<int>, slotCount> m_selections;
    QString m_currentEntry;
    QStringList m_workingGrid;
    QString m_composedText;
    QImage m_preview;
    int m_target = 0;
    QStringList m_messages;
    int m_message = 0;
};
