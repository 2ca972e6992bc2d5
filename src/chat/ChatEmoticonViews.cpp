#include "chat/ChatEmoticonViews.h"

#include "chat/ChatLook.h"
#include "chat/ChatTexts.h"
#include "chat/EmoticonStrips.h"
#include "common/ControlNames.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>

void ChatEmoticonViews::buildStrips(QWidget *window)
{
    const QStringList names = {QStringLiteral("IconList"), QStringLiteral("IconList2"),
                               QStringLiteral("IconList3"), QStringLiteral("IconList4")};
    for (int s = 0; s < 4; ++s) {
        QListWidget *strip = spoken(named(new QListWidget(window), names[s]),
                                    QStringLiteral("Emoticonos, tira %1 de 4").arg(s + 1));
        strip->setFixedWidth(18);
        strip->setIconSize(QSize(16, 16));
        // Every picture whole: no frame eating into 18 pixels, one picture per 16-pixel row.
        strip->setFrameShape(QFrame::NoFrame);
        strip->setSpacing(0);
        strip->setUniformItemSizes(true);
        strip->setMinimumHeight(EmoticonStrips::strips[0].count * 16);
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->viewport()->setCursor(Qt::PointingHandCursor);
        IconList[s] = strip;
    }
}

void ChatEmoticonViews::buildPanels(QWidget *window)
{
    QFont bold = window->font();
    bold.setBold(true);
    for (int p = 0; p < 4; ++p) {
        const QString suffix = p == 0 ? QString() : QString::number(p + 1);
        QFrame *panel = named(new QFrame(window), QStringLiteral("emoticon") + suffix);
        panel->setFixedSize(115, 45);
        ChatLook::fill(panel, ChatLook::panelBlue);
        QLabel *picture = namedPicture(new QLabel(panel), QStringLiteral("Image%1").arg(p + 1),
                                       QStringLiteral("Emoticono recibido"));
        picture->setGeometry(5, 5, 35, 35);
        picture->setScaledContents(true);
        QLabel *label =
            named(new QLabel(QStringLiteral("..."), panel), QStringLiteral("emotext") + suffix);
        label->setGeometry(45, 5, 65, 35);
        label->setFont(bold);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        panel->hide();
        emoticon[p] = panel;
        emotext[p] = label;
        Image[p] = picture;
    }
    for (int s = 0; s < 4; ++s) {
        const EmoticonStrips::Strip &strip = EmoticonStrips::strips[s];
        for (int i = 0; i < strip.count; ++i) {
            const int picture = strip.first + i;
            auto *item = new QListWidgetItem(QIcon(ChatTexts::emoticonPicture(picture)), QString(),
                                             IconList[s]);
            const QString name = ChatTexts::emoticonName(picture);
            item->setData(Qt::AccessibleTextRole, name);
            item->setToolTip(name);
            item->setSizeHint(QSize(18, 16));
        }
    }
}
