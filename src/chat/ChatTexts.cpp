/*
 * Builds the strings the chat displays from nicks, messages and picture numbers. The functions
 * keep no state and return fresh values, so they can be called in any order. Nick and message
 * conversion is left to ChatProtocol, which keeps the local echo in step with what goes out.
 */
#include "chat/ChatTexts.h"

#include "chat/ChatProtocol.h"

namespace ChatTexts {

QString separator()
{
    return QString(42, QLatin1Char('-'));
}

QString ownLine(const QString &nick, const QString &text)
{
    // Both parts pass through asSent before they are joined, so the log shows the form that
    // conversion gives them, not the raw typed text.
    return ChatProtocol::linePrefix(ChatProtocol::asSent(nick)) + ChatProtocol::asSent(text);
}

QString forLog(const QString &text)
{
    // A copy is needed because replace works in place and the parameter is const.
    QString shown = text;
    // The pair goes first: "a\r\nb" becomes "a\nb". Replacing single carriage returns first would
    // give "a\n\nb", with an extra blank line.
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString emoticonCaption(const QString &nick)
{
    return nick + QStringLiteral("\nDice: ");
}

QString emoticonPicture(int picture)
{
    // Pads to at least two decimal digits, so picture 7 gives ":/chat/emoticons/07.png" and
    // picture 17 ends in "17.png". The resource files must be named the same way.
    return QStringLiteral(":/chat/emoticons/%1.png").arg(picture, 2, 10, QLatin1Char('0'));
}

QStringList helpLines()
{
    const QString dashes(60, QLatin1Char('-'));
    // Each element is one line of help, and an empty QString makes a blank one. Adjacent literals
    // without a comma between them join into a single element, so a stray comma would split a
    // paragraph.
    return {dashes,
            QStringLiteral("   || Parlix ||"),
            dashes,
            QStringLiteral(" Lee las instrucciones enteras, te ahorrarás muchos problemas."),
            QString(),
            QStringLiteral("Instrucciones"),
            dashes,
            QStringLiteral("- De todos los que queréis chatear, solo UNO crea el servidor (botón "
                           "\"CREAR un servidor\")."),
            QStringLiteral("- Los demás se conectan a él (botón \"CONECTARSE a un servidor\"); el "
                           "programa les pide la IP o el nombre del ordenador del que creó el "
                           "servidor, que este puede saber con el botón \"IP\"."),
            QStringLiteral("- Todos debéis usar el puerto en el que se creó el servidor."),
            QStringLiteral("- Si un puerto no funciona, probad con otro número entre 1024 y "
                           "50000."),
            QStringLiteral("- Lo que escribes aparece en tu ventana cuando los demás ya lo han "
                           "leído."),
            QString(),
            QStringLiteral("Notas sobre el que crea el servidor"),
            dashes,
            QStringLiteral("- Si el que crea el servidor se desconecta, todos se desconectan."),
            QStringLiteral("- El que creo el servidor puede echar del chat a quien quiera, pero "
                           "SOLO el que creo el servidor puede hacer esto."),
            QString(),
            QStringLiteral("Preguntas frecuentes"),
            dashes,
            QStringLiteral("- Nadie se puede conectar a mi servidor:"),
            QStringLiteral("  Seguramente un cortafuegos bloquea la conexión, o tienes que abrir "
                           "el puerto en tu router."),
            QStringLiteral("- No tengo una IP fija, ¿cómo se conectan los demás?"),
            QStringLiteral("  Hay servicios gratuitos de nombres dinámicos que mantienen un nombre "
                           "de ordenador fijo al día, desde su página web o con un pequeño "
                           "programa."),
            QString(),
            QStringLiteral("Disfruta del programa!")};
}

} // namespace ChatTexts
