#pragma once

#include <QString>

// What is looked at before a message goes out, so that nothing is sent by mistake.
namespace SendCheck {

/// What is wrong with the address field shown as `caption` holding `text`, in the user's
/// words; empty when every entry is a usable address. A `required` field must hold one.
QString addressProblem(const QString &caption, const QString &text, bool required);
/// Whether the subject or the text speaks of an attached file: a word of the families adjunt-
/// and anex- ("adjuntamos", "anexo"), or a file sent in words ("te envío el archivo", "te paso
/// el documento"); whole words, in any case, with or without accents.
bool mentionsAttachment(const QString &subject, const QString &body);

} // namespace SendCheck
