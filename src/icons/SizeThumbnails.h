#pragma once

#include "icons/IconImage.h"

#include <QListWidget>

class QMimeData;

// Every image of one icon side by side, each captioned with its size and colour depth
// ("48×48, 32 bits"). A thumbnail dragged out gives the PNG of that image at its own size.
class SizeThumbnails : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int side = 48; ///< larger images are shown scaled down to this

    explicit SizeThumbnails(QWidget *parent = nullptr);

    /// Shows `images` in this order; an empty list clears the view.
    void showImages(const QList<IconImage> &images);
    /// The selected image; nothing when none is selected.
    const IconImage *current() const;
    /// The PNG of `image`, as a drag or the clipboard carries it.
    static QMimeData *pngData(const IconImage &image);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;

private:
    QList<IconImage> m_images;
};
