#pragma once

#include <QTextBrowser>

// Shows one local HTML file and nothing else: no scripts (QTextBrowser runs none), no images or
// style sheets from anywhere, links not followed.
class LocalHtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit LocalHtmlView(QWidget *parent = nullptr);

    /// Shows the file at `path` again, read as UTF-8.
    void display(const QString &path);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QUrl m_page;
};
