#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

// The chat's two wave sounds, played without waiting; a sound that cannot play stays silent.
class ChatSounds : public QObject
{
    Q_OBJECT

public:
    explicit ChatSounds(QObject *parent = nullptr) : QObject(parent) {}

    /// Plays "EMOTIC" or "CONESTAU" from the chat's resources.
    void play(const QString &name);

private:
    QHash<QString, QSoundEffect *> m_effects;
};
