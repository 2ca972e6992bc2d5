#pragma once

#include "icons/IconImage.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <optional>

class BackgroundJob;
class IconReader;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QMimeData;
class SizeThumbnails;
class QProgressBar;
class QPushButton;
class ToolHost;

// The icon extractor window: lists the icons of a file and saves one as an icon, a bitmap or a
// PNG of every size, or all of them as numbered icon files. The list, the path shown and the
// icon a save writes always belong to the same file: a file that cannot be opened or has no
// icons leaves them as they were. The list is read, and every icon saved, on worker threads;
// the other commands read the file again.
class Tkoricons : public QWidget
{
    Q_OBJECT
public:
    /// The extractor needs nothing of the shell beyond the owner.
    explicit Tkoricons(ToolHost &host, QWidget *owner = nullptr);
    ~Tkoricons() override;

    /// Saves the current icon in the current save mode under the name the save dialog gives.
    void guardaClick();
    /// True while the icons of a file are being listed.
    bool isListing() const;
    /// True while every icon of a file is being saved.
    bool isSaving() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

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
    void GuardarcomoPNG1Click();
    void GuardarTODOSlosiconosenunacarpeta1Click();
    void PopupMenu1Popup(const QPoint &position);
    void popupAtSelectedIcon();
    /// Copies the PNG of the chosen size to the clipboard.
    void Copiar1Click();
    /// The one local file `data` carries; empty for anything else.
    QString droppedFile(const QMimeData *data) const;

    /// Lists the icons of `path`; `chosen` when the user has just picked it in the dialog.
    void startListing(const QString &path, bool chosen);
    void listingOpened(int count);
    void iconsRead(int first, const QList<QImage> &pictures, const std::optional<IconImage> &last,
                   int lastIndex);
    void listingFinished(bool limited);
    void listingFailed(const QString &text);
    void clearList();
    void showIcon(const IconImage &icon, int index);
    void forgetIcon();

    QPushButton *SpeedButton1;
    QProgressBar *lleva;
    QLabel *lblnIcons;
    QLabel *ande;
    QListWidget *IconList;
    QMenu *PopupMenu1;
    QAction *Guardarikono1;
    QAction *GuardarcomoBMP1;
    QAction *GuardarcomoPNG1;
    QAction *GuardarTODOSlosiconosenunacarpeta1;
    QWidget *Panel1;
    QLabel *imIcon;
    QPushButton *guarda;
    SizeThumbnails *medidas; ///< every image of the selected icon
    QPushButton *Copiar1;
    QLabel *estado; ///< says where the last save went

    IconReader *m_reader;
    BackgroundJob *m_saving;
    QString m_listing;     // the file being listed
    bool m_chosen = false; // ... just picked in the dialog
    QList<QIcon> IconImageList;
    SaveDialogState SaveDialog;
    QString m_path;                  // the file whose icons are listed
    std::optional<IconImage> m_icon; // the picture of imIcon
    int m_iconIndex = -1;            // its number in the file
};
