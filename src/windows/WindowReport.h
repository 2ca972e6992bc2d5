#pragma once

#include <QString>

class WindowProbe;
struct WindowSample;

// The text "Copiar informe" puts on the clipboard: what the inspector shows of a window, with
// the program that owns it and the colour in the usual notations, one field a line.
class WindowReport
{
public:
    /// The report on `sample`; the owning program is asked of `probe`.
    static QString text(const WindowSample &sample, const WindowProbe &probe);
    /// The process's command line with its arguments separated by spaces, at most `limit`
    /// bytes of it ("…" marks the cut); empty when it cannot be read.
    static QString commandLine(qint64 pid, qsizetype limit = 4096);
};
