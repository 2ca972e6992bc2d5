#include "shell/ToolTable.h"

#include "calculators/Tcalculo.h"
#include "citations/Tdepurex.h"
#include "clicker/Tpulsomatprinc.h"
#include "common/Deployment.h"
#include "converter/Tconvertt.h"
#include "dialup/Tonlined.h"
#include "icons/Tkoricons.h"
#include "msnart/Tmsn.h"
#include "renamer/Tkorren.h"
#include "shell/Tconsupermiso.h"
#include "shell/Tnovedades.h"
#include "shell/ToolModule.h"
#include "shutdownlog/Thoralog.h"
#include "splitter/Tkorplitter.h"
#include "windows/Thandles.h"

namespace ToolTable {

namespace {

QString mailNotice()
{
    return QStringLiteral("Existe una versión más reciente de Postil. Puedes encontrarla en la web "
                          "del autor: %1")
        .arg(Deployment::makerUrl());
}

// The hint and the message of "Versión" say the same: the option is off, the web has the rest.
QString versionHint()
{
    return QStringLiteral("Opción deshabilitada: la versión más reciente se encuentra en la web "
                          "del autor");
}

QString versionNotice()
{
    return QStringLiteral("%1: %2").arg(versionHint(), Deployment::makerUrl());
}

QString disabledNotice()
{
    return QStringLiteral("Esta opción está deshabilitada. Encontrarás más información en la web "
                          "del autor: %1")
        .arg(Deployment::makerUrl());
}

} // namespace

QStringList tabs()
{
    return {QStringLiteral("Internet"), QStringLiteral("Oficina"), QStringLiteral("Sistema"),
            QStringLiteral("Otros"), QStringLiteral("Korvanix")};
}

std::vector<ToolEntry> entries()
{
    const QString internet = QStringLiteral("Internet");
    const QString office = QStringLiteral("Oficina");
    const QString system = QStringLiteral("Sistema");
    const QString others = QStringLiteral("Otros");
    const QString suite = QStringLiteral("Korvanix");
    // The last field is the window's factory, opens<Tname>(), empty until the tool exists.
    return {
        {internet,
         "SpeedButton1",
         "Parlix",
         "Chat multiusuario que funciona por IP",
         {},
         ToolModule::opens(QStringLiteral("chat"))},
        {internet,
         "SpeedButton5",
         "Kornline",
         "Reconecta a internet en caso de desconexión",
         {},
         opens<Tonlined>()},
        // Mail: the notice at every press; its module makes the viewer Tleemsg first, then
        // returns the mail window Tpostil.
        {internet, "SpeedButton4", "Postil",
         "Envia y recibe e-mails de forma personalizada (POP3 y SMTP)", mailNotice(),
         ToolModule::opens(QStringLiteral("mail"))},
        {internet,
         "SpeedButton6",
         "KorMSN",
         "Crea gráficos para el messenger de microsoft",
         {},
         opens<Tmsn>()},
        {internet,
         "SpeedButton20",
         "Consupermiso",
         "Aprende a enviar sms GRATIS",
         {},
         opens<Tconsupermiso>()},
        {office,
         "SpeedButton8",
         "Numerix",
         "Te permite calcular fechas y otros datos no comunes",
         {},
         opens<Tcalculo>()},
        {office, "SpeedButton9", "Trasmut", "Conversor de unidades", {}, opens<Tconvertt>()},
        {office,
         "SpeedButton10",
         "Cobrix",
         "Calcula e imprime facturas",
         {},
         ToolModule::opens(QStringLiteral("invoice"))},
        {system,
         "SpeedButton11",
         "Horalog",
         "Actívalo y sabrás cuando se apagó el ordenador",
         {},
         opens<Thoralog>()},
        {system,
         "SpeedButton12",
         "KorREN",
         "Cambia la extensión de archivos masivamente / crea series",
         {},
         opens<Tkorren>()},
        {system,
         "SpeedButton13",
         "Vigilia",
         "A la hora que lo programes, ejecutará una accción",
         {},
         ToolModule::opens(QStringLiteral("schedule"))},
        {system,
         "SpeedButton14",
         "KorSys",
         "Permite modificar y ver algunos parámetros de windows",
         {},
         ToolModule::opens(QStringLiteral("system"))},
        {system,
         "SpeedButton15",
         "KOrHAND",
         "Permite manipular ventanas abiertas, y muestra info sobre componentes",
         {},
         opens<Thandles>()},
        {others,
         "SpeedButton16",
         "Pulsomat",
         "Programa clics de ratón reales sobre la pantalla",
         {},
         opens<Tpulsomatprinc>()},
        {others,
         "SpeedButton7",
         "KorICONS",
         "Extrae los iconos de cualquier archivo y los guarda",
         {},
         opens<Tkoricons>()},
        {others,
         "SpeedButton22",
         "KORplitter",
         "Divide archivos grandes en trozos pequeños o los une denuevo en uno solo.",
         {},
         opens<Tkorplitter>()},
        {others,
         "SpeedButton21",
         "Depurex",
         "Elimina citas bíblicas de cualquier texto (util para programas que convierten texto a "
         "voz)",
         {},
         opens<Tdepurex>()},
        {suite,
         "SpeedButton17",
         "Historia",
         "Información sobre las novedades de esta versión y las anteriores",
         {},
         opens<Tnovedades>()},
        {suite, "SpeedButton18", "Versión", versionHint(), versionNotice(), {}},
        {suite,
         "SpeedButton19",
         "Contactar con el autor",
         "Contacta con el autor del programa para enviar tus aportes al mismo o cualquier cosa "
         "referente a Korvanix",
         disabledNotice(),
         {}},
    };
}

} // namespace ToolTable
