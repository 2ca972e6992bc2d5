#pragma once

#include <QString>

// What is looked at before a message goes out, so that nothing is sent by mistake.
namespace SendCheck {

/// What is wrong with the address field shown as `caption` holding `text`, in the user's
/// words; empty when every entry is a usable address. A `required` field must hold one.
QString addressProblem(const QString &caption, const QString &text, bool required);
/// Whether the subject or the text speaks of an attached file ("adjunto", "adjuntas",
/// "te envío el archivo", ...).
bool mentionsAttachment(const QString &subject, const QString &body);

} // namespace SendCheck
