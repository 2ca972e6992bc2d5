/*
 * Supplies the fixed Spanish help text as a list of strings, built anew on each call, so a caller
 * may change its copy freely.
 */
#include "mail/PostilHelp.h"

namespace PostilHelp {

QStringList lines()
{
    // Each element is one line of the help, and a null QString stands for a blank one. The opening
    // sentences are cut into several elements, while the later paragraphs are single long ones:
    // adjacent literals inside one QStringLiteral join into one string. That is why their inner
    // pieces end in a space, without which the words on either side of the cut would run together.
    return {
        QStringLiteral("--------------"),
        QStringLiteral("-POSTIL-"),
        QStringLiteral("--------------"),
        QStringLiteral("¿Como funciona?"),
        QStringLiteral("En primer lugar y antes de que sigas leyendo, lo que tienes que hacer es "),
        QStringLiteral("pasar el puntero encima de todos los campos a rellenar del mailer, "),
        QStringLiteral("(esperando un poco), y allí aparecerá que es lo que tienes que poner en "),
        QStringLiteral("cada uno de los campos."),
        QString(),
        QStringLiteral("De HOST, puedes poner cualquier servidor de SMTP. "),
        QStringLiteral("En USERID y password, pon el nombre y contraseña del servidor"),
        QString(),
        QStringLiteral("Los demás campos son claros."),
        QString(),
        QStringLiteral("También tienes la opción de que el programa maneje unos datos de servidor "
                       "ya prefijados por korvanix. para ello solo tienes que hacer clic en la "
                       "opción correspondiente"),
        QString(),
        QStringLiteral("Ojo: normalmente el e-mail del remitente tiene que ser una dirección del "
                       "mismo proveedor cuyo servidor SMTP usas (si usas el SMTP de tu proveedor "
                       "de internet, pon tu e-mail de ese proveedor; si usas el de tu web-mail, "
                       "tu e-mail de ese web-mail), si no, muchos servidores no envian nada."),
        QString(),
        QStringLiteral("Para enviar a un web-mail grande prueba primero con el servidor SMTP de "
                       "tu propio proveedor de internet, que es el que mejor suele funcionar.")};
}

} // namespace PostilHelp
