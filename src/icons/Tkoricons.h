#pragma once

#include "icons/IconImage.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <optional>

class IconSource;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class ToolHost;

// The icon extractor window: lists the icons of a file and saves one as an icon or a bitmap,
// or all of them as numbered icon files. The file is read again for every command.
class Tkoricons : public QWidget
{
    Q_OBJECT
public:
    /// The extractor needs nothing of the shell beyond the owner.
    explicit Tkoricons(ToolHost &host, QWidget *owner = nullptr);

    /// Saves the current icon in the current save mode under the name the save dialog gives.
    void guardaClick();

private:
    enum class SaveMode { Unset, Icon, Bitmap };
    // What the save dialog keeps between commands.
    struct SaveDialogState
    {
        QString title;
        QString filter;
        SaveMode mode = SaveMode::Unset;
    };

    void SpeedButton1Click();
    void IconListSelectItem();
    void IconListDblClick();
    void Guardarikono1Click();
    void GuardarcomoBMP1Click();
    void GuardarTODOSlosiconosenunacarpeta1Click();
    void PopupMenu1Popup(const QPoint &position);

    /// Refills the list with the icons of `source` (none without a source).
    void listIcons(const IconSource *source);
    void showIcon(const IconImage &icon);

    QPushButton *SpeedButton1;
    QProgressBar *lleva;
    QLabel *lblnIcons;
    QLabel *ande;
    QListWidget *IconList;
    QMenu *PopupMenu1;
    QAction *Guardarikono1;
    QAction *GuardarcomoBMP1;
    QAction *GuardarTODOSlosiconosenunacarpeta1;
    QWidget *Panel1;
    QLabel *imIcon;
    QPushButton *guarda;

    QList<QIcon> IconImageList;
    SaveDialogState SaveDialog;
    QString m_path;                  // the file opened last
    std::optional<IconImage> m_icon; // the picture of imIcon
};
