#pragma once

#include <QRect>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The controls the mail window's pages are built of, each with its name and caption.
namespace PostilControls {

inline const QString NoLogin = QStringLiteral("Ninguna");
inline const QString SimpleLogin = QStringLiteral("Simple login");

/// An edit with its caption label just left of it, the caption also its description.
QLineEdit *labeledEdit(QWidget *parent, const QString &name, const QString &caption,
                       const QRect &geometry, const QString &hint);
/// A flat button.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                    const QRect &geometry, const QString &hint = QString());
/// A read-only log with a vertical scroll bar.
QPlainTextEdit *logBox(QWidget *parent, const QString &name, const QRect &geometry);
/// The port typed in a box; throws ConvertError or MailError.
quint16 portNumber(const QString &text);

} // namespace PostilControls
