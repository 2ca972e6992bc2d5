/*
 * Turns a catalogue entry and four slot choices into a preview picture and a text of emoticon
 * shortcuts. Choosing a name loads its starting emoticons and copies its token rows into the
 * working grid; the grid's tokens are then replaced by emoticon codes, and both the picture and
 * the text are read from those codes. The grid is used up by this, so a changed selection shows
 * after cambiaimagen(), which starts again from the catalogue rows.
 */
#include "msnart/ArtComposer.h"

#include "common/Prompter.h"
#include "msnart/EmoticonTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <utility>

namespace {
const QString badGrid = QStringLiteral("ERROR: el dibujo esta mal creado y no se puede pintar");
const QString lineBreak = QStringLiteral("\r\n");
} // namespace

ArtComposer::ArtComposer(const ArtCatalogue &catalogue, QStringList workingGrid)
    : m_catalogue(catalogue), m_workingGrid(std::move(workingGrid)),
      m_preview(previewWidth, previewHeight, QImage::Format_ARGB32_Premultiplied)
{
    // A new QImage holds undefined pixels until it is filled.
    m_preview.fill(Qt::white);
}

void ArtComposer::select(int slot, std::optional<int> emoticon)
{
    m_selections.at(slot) = emoticon;
}

// An unknown name still becomes the current entry, but the selections, grid, preview and text stay
// as they were.
void ArtComposer::choose(const QString &name)
{
    if (const ArtEntry *entry = m_catalogue.find(name)) {
        for (int slot = 0; slot < slotCount; ++slot) {
            if (entry->setups[slot])
                m_selections[slot] = entry->setups[slot]->emoticon;
        }
    }
    m_currentEntry = name;
    cambiaimagen();
}

void ArtComposer::cambiaimagen()
{
    const ArtEntry *entry = m_catalogue.find(m_currentEntry);
    if (!entry)
        return;
    // A fresh copy is needed because generar() overwrites the tokens; a second run on the same
    // grid would find none to replace.
    m_workingGrid = entry->rows;
    generar();
}

void ArtComposer::generar()
{
    for (int slot = 0; slot < slotCount; ++slot) {
        // A slot without emoticon gives an empty code, which deletes its cells and moves the rest
        // of the row left. With slot 0 empty and slot 1 at 4, "abcdab" becomes "04".
        const QString code =
            m_selections[slot] ? EmoticonTable::code(*m_selections[slot]) : QString();
        for (QString &row : m_workingGrid)
            row.replace(ArtCatalogue::slotToken(slot), code);
    }
    pintar();
    cambiapaletra();
    // The text is on the clipboard after every composition, ready to paste.
    copyToClipboard();
}

void ArtComposer::copyToClipboard() const
{
    QGuiApplication::clipboard()->setText(m_composedText);
}

void ArtComposer::pintar()
{
    m_preview.fill(Qt::white);
    bool complete = true;
    {
        QPainter painter(&m_preview);
        // Cells past the edge are still read: a bad one anywhere means a badly made grid.
        for (int r = 0; r < m_workingGrid.size() && complete; ++r) {
            const QString &row = m_workingGrid[r];
            // A leftover odd character at the end of a row is ignored.
            for (int c = 0; c < row.size() / 2; ++c) {
                const std::optional<int> emoticon = EmoticonTable::indexOfCode(row.mid(c * 2, 2));
                if (!emoticon) {
                    complete = false;
                    break;
                }
                // Column 3 of row 2 is drawn at (57, 38). QPainter clips what falls outside the
                // image.
                painter.drawImage(cellPitch * c, cellPitch * r, EmoticonTable::picture(*emoticon));
            }
        }
    }
    // Shown after the painter's block has closed, so the image is no longer being painted while
    // the message is up. Cells drawn before the bad one remain.
    if (!complete)
        Prompter::instance().message(badGrid);
}

void ArtComposer::cambiapaletra()
{
    m_composedText.clear();
    for (const QString &row : std::as_const(m_workingGrid)) {
        const int cells = row.size() / 2;
        for (int c = 0; c < cells; ++c) {
            // A cell that names no emoticon has no shortcut to give.
            if (const std::optional<int> emoticon = EmoticonTable::indexOfCode(row.mid(c * 2, 2)))
                m_composedText += EmoticonTable::shortcut(*emoticon);
        }
        // A row whose cells were all removed adds no blank line.
        if (cells > 0)
            m_composedText += lineBreak;
    }
}
