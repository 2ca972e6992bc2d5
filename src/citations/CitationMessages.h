#pragma once

#include <QString>

// The remover's texts, shared by its window and its command line.
namespace CitationMessages {
/// "Parentesis con citas bíblicas eliminadas: " with its trailing blank, before any capture.
QString countCaption();
/// The same caption once a capture has run: without the trailing blank.
QString countCaptionAfterCapture();
/// Shown instead of the count when the clipboard text is too large.
QString tooLarge();
/// Told in the window while the tool holds the desktop's Ctrl+X.
QString ctrlXTaken();
} // namespace CitationMessages
