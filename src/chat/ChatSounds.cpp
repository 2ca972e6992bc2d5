#include "chat/ChatSounds.h"

#include <QSoundEffect>
#include <QUrl>

void ChatSounds::play(const QString &name)
{
    // Made on first use: a machine without sound output never pays for it.
    QSoundEffect *&effect = m_effects[name];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc:/chat/sounds/%1.wav").arg(name)));
    }
    if (effect->status() != QSoundEffect::Error)
        effect->play();
}
