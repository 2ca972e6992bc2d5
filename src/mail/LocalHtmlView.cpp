#include "mail/LocalHtmlView.h"

#include <QFile>
#include <QTextDocument>

LocalHtmlView::LocalHtmlView(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void LocalHtmlView::display(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    m_page = url;
    if (source() == url)
        reload();
    else
        setSource(url, QTextDocument::HtmlResource);
}

QVariant LocalHtmlView::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::HtmlResource || name != m_page)
        return QVariant();
    QFile file(name.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    // The text was written from the viewer's Unicode memo; a charset the page declares
    // describes the original bytes, not this file.
    return QString::fromUtf8(file.readAll());
}
