/*
 * Creates the client's five caption-and-box rows inside a bordered frame and returns pointers to
 * them. The frame is the parent of the boxes and captions, so the struct can be copied and dropped
 * freely.
 */
#include "invoice/ClientPanel.h"

#include "invoice/InvoiceControls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

using namespace InvoiceControls;

ClientPanel ClientPanel::build(QWidget *window)
{
    ClientPanel built;
    built.frame = panel(window, QStringLiteral("Panel1"), QRect(316, 8, 456, 176));
    const QStringList captions{
        QStringLiteral("Don/ña .........."), QStringLiteral("Dirección ......"),
        QStringLiteral("Teléfono ......."), QStringLiteral("Población ....."),
        QStringLiteral("C.I.F o N.I.F ...")};
    const QStringList names{QStringLiteral("d"), QStringLiteral("direccion"), QStringLiteral("tlf"),
                            QStringLiteral("poblacion"), QStringLiteral("dni")};
    // Addresses of the members let the loop fill them by index. Position i must mean the same
    // field here, in captions and in names.
    std::array<QLineEdit **, 5> boxes{&built.name, &built.address, &built.phone, &built.town,
                                      &built.taxId};
    // Rows are 32 pixels apart: the third box, i = 2, lies at y = 74.
    for (int i = 0; i < int(boxes.size()); ++i) {
        *boxes[i] = edit(built.frame, names[i], QString(), QRect(124, 10 + 32 * i, 322, 28));
        captioned(*boxes[i], label(built.frame, captions[i], QRect(10, 12 + 32 * i, 110, 24)));
    }
    return built;
}
