/*
 * Maps an index to an icon of the application's current style; an index other than 0 or 1 gets the
 * save icon.
 */
#include "mail/MailPictures.h"

#include <QApplication>
#include <QStyle>

namespace MailPictures {

QIcon picture(int index)
{
    QStyle *style = QApplication::style();
    switch (index) {
    case 0:
        return style->standardIcon(QStyle::SP_FileIcon);
    case 1:
        return style->standardIcon(QStyle::SP_FileDialogContentsView);
    default:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    }
}

} // namespace MailPictures
