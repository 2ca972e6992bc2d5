#include "citations/CitationCapture.h"

#include "citations/CitationScan.h"

CitationCapture::CitationCapture(QString clipboardText)
{
    m_tooLarge = isTooLarge(clipboardText.size());
    // An empty text copies nothing back, so the clipboard keeps what it held.
    if (m_tooLarge || clipboardText.isEmpty())
        return;
    m_removed = CitationScan::removeCitations(clipboardText);
    m_cleaned = std::move(clipboardText);
}
