#pragma once

#include <QString>
#include <QStringList>

// What the chat window writes: its log lines, the emoticon captions and its help.
namespace ChatTexts {
inline const QString defaultNick = QStringLiteral("tunick");

/// The maroon line that follows every status line.
QString separator();
/// The user's own line as it went out, as the log shows it.
QString ownLine(const QString &nick, const QString &text);
/// `text` with every kind of line break as the log's own.
QString forLog(const QString &text);
/// The caption of an emoticon panel for a picture sent by `nick`.
QString emoticonCaption(const QString &nick);
/// The resource of emoticon picture `picture`.
QString emoticonPicture(int picture);
/// What emoticon picture `picture` shows, as a person says it ("cara guiñando un ojo").
QString emoticonName(int picture);
/// The nick that shows `nick` as away in the participant list, within the nick's 9 characters.
QString awayNick(const QString &nick);
/// The chat's help, line by line.
QStringList helpLines();
} // namespace ChatTexts
