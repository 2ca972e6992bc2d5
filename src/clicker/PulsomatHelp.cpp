/*
 * Supplies the Spanish help text as one QString, which the main window puts into a read-only
 * plain-text box, after any notices about what the session withholds.
 */
#include "clicker/PulsomatHelp.h"

// The text repeats behaviour coded elsewhere, so a change there has to be carried over here by
// hand: the ALT + C and ALT + S keys, the three ways to start, test and stop a run, and the Supr
// and Mayús+Supr shortcuts of the lists.
QString PulsomatHelp::text()
{
    // The compiler joins the adjacent literals into one string, so a piece that ends between two
    // words needs its own trailing space, and a line ends only where \n is written. The box shows
    // plain text: HTML tags put in here would appear as they are.
    return QStringLiteral(
        "Este programa hace clic en los puntos de la pantalla que le indiques, esperando en cada "
        "uno el tiempo que le pongas, para automatizar una tarea como si estuvieras tú delante "
        "del ratón.\n\n"
        "1. Al abrir la ventana el detector de coordenadas está encendido: sitúa el ratón en el "
        "punto deseado y pulsa ALT + C para memorizarlo.\n"
        "2. Cuando tengas todos los puntos, apaga el detector con su botón.\n"
        "3. Pulsa \"comenzar\" y el programa hará clic en los puntos memorizados, por orden.\n"
        "Para detenerlo pulsa ALT + S, o lleva el ratón a la esquina superior izquierda de la "
        "pantalla y déjalo allí medio segundo.\n"
        "\"Probar sin pulsar\" recorre los puntos con sus esperas moviendo solo el ratón, sin "
        "hacer clic ni escribir, para comprobarlos antes de comenzar.\n"
        "\"Ver los puntos\" marca en la pantalla cada punto con su número (las marcas no "
        "reciben clics y se ocultan mientras el programa pulsa). \"Parar tras ... minutos\" "
        "detiene el programa solo pasado ese tiempo; vacío, sin límite.\n\n"
        "MAS OPCIONES\n"
        "La columna \"Ftel\" se llena de ceros; con un doble clic un cero pasa a \"1\" y entonces, "
        "en ese punto, el número que haya escrito se borra y se vuelve a escribir en bloques de 3 "
        "cifras (\"123 456 789\"), 9 como máximo. Sirve donde se escribieron teléfonos en formatos "
        "distintos.\n"
        "La columna \"D?I?\" elige el botón del ratón: izquierdo (I) o derecho (D).\n\n"
        "CURIOSIDADES\n"
        "Un clic con el botón derecho en las listas borra la entrada en la que se hizo clic "
        "antes.\n"
        "Un doble clic en la columna \"Tiempo\" cambia la espera de esa entrada.\n"
        "Las entradas se pueden arrastrar arriba y abajo en la columna X o Y.\n"
        "Con el teclado: Supr borra la entrada seleccionada, Mayús+Supr todas, y la tecla de "
        "menú abre el menú en la fila seleccionada.\n\n"
        "Recuerda: 1000 milisegundos = 1 segundo");
}
