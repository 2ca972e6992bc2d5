#pragma once

#include <QString>

#include <optional>

// One press of the hot key on the clipboard's text, without the clipboard.
class CitationCapture
{
public:
    /// Texts from this many characters on are not processed.
    static constexpr qsizetype tooLargeLength = 2147483600;

    /// Runs the removal over `clipboardText` (empty when the clipboard holds no text); with
    /// `spanish`, citations written in the Spanish way go too.
    explicit CitationCapture(QString clipboardText, bool spanish = false);

    bool tooLarge() const { return m_tooLarge; }
    qsizetype removed() const { return m_removed; }
    /// The text to put back on the clipboard; nullopt leaves the clipboard as it is.
    const std::optional<QString> &cleaned() const { return m_cleaned; }

    static bool isTooLarge(qsizetype length) { return length >= tooLargeLength; }

private:
    bool m_tooLarge = false;
    qsizetype m_removed = 0;
    std::optional<QString> m_cleaned;
};
