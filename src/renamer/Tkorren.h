#pragma once

#include "renamer/BatchRenamer.h"

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class ToolHost;

// KorREN: gives every listed file of a folder a new extension, or renames them into a
// numbered series. The last operation can be undone, also after a restart.
class Tkorren : public QWidget
{
    Q_OBJECT

public:
    /// Starts in the process's current folder.
    explicit Tkorren(ToolHost &host, QWidget *owner = nullptr);

    /// What choosing a drive or a folder does: lists `folder` and its files.
    void openFolder(const QString &folder);
    QString folder() const { return m_folder; }

private:
    void FileListBox1Change();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void deshacerClick();
    void limpiosClick();

    QPushButton *addButton(const QString &name, const QString &caption, void (Tkorren::*handler)());
    QLineEdit *addEdit(const QString &name, const QString &text);
    void fillDrives();
    void fillFolders();
    void fillFiles();
    void refresh();
    /// Renames every listed file to newName(position, name), as one operation.
    void renameListed(const std::function<QString(qsizetype, const QString &)> &newName);
    void runRenames(const QList<BatchRenamer::Rename> &renames);
    /// Rolls back an operation cut short and says so; false when files still wait under
    /// temporary names, and no new operation may start.
    bool recoverInterrupted();

    QString m_folder;
    QString m_mask = QStringLiteral("*.*");

    QComboBox *DriveComboBox1 = nullptr;
    QListWidget *DirectoryListBox1 = nullptr;
    QListWidget *FileListBox1 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QLineEdit *FlatEdit1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QLineEdit *edit1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *limpios = nullptr;
    QPushButton *deshacer = nullptr;
    QProgressBar *lleva = nullptr;
    QStatusBar *estado = nullptr;
};
