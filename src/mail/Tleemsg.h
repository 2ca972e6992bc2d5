#pragma once

#include "mail/ReceivedMessage.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LocalHtmlView;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QTreeWidget;

// The message viewer: header fields, the text, the text rendered as HTML and the attachments
// of the message the mailbox retrieved last.
class Tleemsg : public QWidget
{
    Q_OBJECT
public:
    explicit Tleemsg(QWidget *owner = nullptr);

    /// Clears the text and attachments; every label but the recipients reads "<<Indeterminado>>".
    void reset();
    /// The eight value labels from `message`.
    void fillHeaders(const std::shared_ptr<const ReceivedMessage> &message);
    /// The text (the last text part) and the attachment rows; the viewer keeps `message` to
    /// save the attachments from.
    void fillParts(const std::shared_ptr<const ReceivedMessage> &message);
    /// The window the viewer belongs to: it stacks above it and hands the focus back to it.
    void setOwner(QWidget *owner) { m_owner = owner; }
    /// Shows the viewer modally; the call returns at once.
    void showModal();

    /// The temporary file the HTML page is shown from.
    static QString htmlPath();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildHeaderPanel();
    void buildPages();
    void Timer1Timer();
    void Guardarmensajeseleccionado1Click();
    void GuardarTODOSlosmensajes1Click();

    std::shared_ptr<const ReceivedMessage> m_message;
    QPointer<QWidget> m_owner;

    QWidget *Panel1 = nullptr;
    QLabel *From = nullptr;
    QLabel *Recipients = nullptr;
    QLabel *Cc = nullptr;
    QLabel *Subject = nullptr;
    QLabel *Date = nullptr;
    QLabel *Priority = nullptr;
    QLabel *Receipt = nullptr;
    QLabel *Organization = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    LocalHtmlView *WebBrowser1 = nullptr;
    QTreeWidget *lvMessageParts = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Guardarmensajeseleccionado1 = nullptr;
    QAction *GuardarTODOSlosmensajes1 = nullptr;
    QTimer *Timer1 = nullptr;
};
