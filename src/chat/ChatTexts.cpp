/*
 * Produces the strings the chat shows, each worked out from its arguments alone, with no state
 * that changes between calls. The rules shared with the protocol, such as the form of a sent line,
 * the nick length and the number of pictures, are taken from ChatProtocol rather than repeated
 * here. One picture number ties the emoticon functions together: it picks both the image resource
 * and the spoken name, so the two must stay in the same order.
 */
#include "chat/ChatTexts.h"

#include "chat/ChatProtocol.h"

#include <array>

namespace ChatTexts {

QString separator()
{
    // Only the 42 dashes are made here; neither a colour nor a line break is part of the string.
    return QString(42, QLatin1Char('-'));
}

QString ownLine(const QString &nick, const QString &text)
{
    // Nick and text each go through asSent before they are joined, so the log repeats what was
    // sent and not what was typed.
    return ChatProtocol::linePrefix(ChatProtocol::asSent(nick)) + ChatProtocol::asSent(text);
}

QString forLog(const QString &text)
{
    // Works on a copy because replace edits in place. Pairs must go before single returns:
    // "a\r\nb" becomes "a\nb", whereas the opposite order would turn it into "a\n\nb", with an
    // extra blank line.
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString emoticonCaption(const QString &nick)
{
    return nick + QStringLiteral("\nDice: ");
}

QString emoticonPicture(int picture)
{
    // Pads the number with zeros to two digits, so picture 7 gives "07.png" and picture 12 gives
    // "12.png". The range is not checked here, unlike in emoticonName.
    return QStringLiteral(":/chat/emoticons/%1.png").arg(picture, 2, 10, QLatin1Char('0'));
}

QString emoticonName(int picture)
{
    // The position in the list is the picture number, counted from 0: entry 10 is "cara guiñando
    // un ojo" and belongs to 10.png. Inserting or moving an entry renames every picture after it.
    // The array size comes from the protocol, so a surplus name does not compile, while a lacking
    // one leaves a null pointer at the end, which reads as an empty name.
    static const std::array<const char *, ChatProtocol::emoticonCount> names = {
        "cara sonriendo",
        "cara sonriendo con ojos grandes",
        "cara sonriendo con ojos sonrientes",
        "cara radiante con ojos sonrientes",
        "cara riendo con los ojos cerrados",
        "cara sonriendo con sudor frío",
        "cara llorando de risa",
        "cara revolcándose de risa",
        "cara con una ligera sonrisa",
        "cara al revés",
        "cara guiñando un ojo",
        "cara feliz con ojos sonrientes",
        "cara sonriendo con aureola",
        "cara con ojos de corazón",
        "cara lanzando un beso",
        "cara besando",
        "cara besando con los ojos cerrados",
        "cara saboreando comida",
        "cara sacando la lengua",
        "cara guiñando un ojo y sacando la lengua",
        "cara con los ojos cerrados y la lengua fuera",
        "cara con dinero en la boca",
        "cara dando un abrazo",
        "cara pensativa",
        "cara con la boca cerrada con cremallera",
        "cara neutral",
        "cara sin expresión",
        "cara sin boca",
        "cara sonriendo con superioridad",
        "cara de desaprobación",
        "cara con los ojos en blanco",
        "cara haciendo una mueca",
        "cara de alivio",
        "cara pensativa y triste",
        "cara de sueño",
        "cara durmiendo",
        "cara con mascarilla",
        "cara con termómetro",
        "cara con la cabeza vendada",
        "cara de náuseas",
        "cara estornudando",
        "cara mareada",
        "cara con sombrero de vaquero",
        "cara con gafas de sol",
        "cara de empollón",
        "cara de confusión",
        "cara preocupada",
        "cara con el ceño algo fruncido",
        "cara con la boca abierta",
        "cara estupefacta",
        "cara asombrada",
        "cara sonrojada",
        "cara con el ceño fruncido y la boca abierta",
        "cara asustada",
        "cara con ansiedad y sudor",
        "cara triste pero aliviada",
        "cara llorando",
        "cara llorando a lágrima viva",
        "cara gritando de miedo",
        "cara de frustración",
        "cara muy enfadada",
        "cara enfadada",
        "cara sonriendo con cuernos",
        "cara enfadada con cuernos",
        "calavera",
        "pulgar hacia arriba",
        "corazón rojo",
    };
    // The bounds are compared as int, so a negative number is caught before the cast to size_t
    // would make it huge. Out of range gives a null string.
    return picture >= 0 && picture < int(names.size()) ? QString::fromUtf8(names[size_t(picture)])
                                                       : QString();
}

QString awayNick(const QString &nick)
{
    const QString mark = QStringLiteral("(aus)");
    // The nick is shortened rather than the mark, so the mark is always whole. With a limit of 9
    // and a mark of 5, four characters remain: "fernando" becomes "fern(aus)", and "ana" becomes
    // "ana(aus)". The limit must not be below the mark's length, since left() returns the whole
    // string for a negative count.
    return nick.left(ChatProtocol::maxNickLength - mark.size()) + mark;
}

QStringList helpLines()
{
    // One rule serves the title and the headings alike. In the list below, adjacent literals join
    // into one entry, so a sentence split over source lines is still a single help line, and an
    // empty QString is a blank line.
    const QString dashes(60, QLatin1Char('-'));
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
