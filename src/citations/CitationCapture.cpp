#include "citations/CitationCapture.h"

#include "citations/CitationScan.h"
#include "citations/SpanishCitations.h"

CitationCapture::CitationCapture(QString clipboardText, bool spanish)
{
    m_tooLarge = isTooLarge(clipboardText.size());
    // An empty text copies nothing back, so the clipboard keeps what it held.
    if (m_tooLarge || clipboardText.isEmpty())
        return;
    m_removed = CitationScan::removeCitations(clipboardText);
    if (spanish)
        m_removed += SpanishCitations::remove(clipboardText);
    m_cleaned = std::move(clipboardText);
}
