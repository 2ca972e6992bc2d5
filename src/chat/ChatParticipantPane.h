#pragma once

class QAction;
class QFrame;
class QListWidget;
class QMenu;
class QWidget;

// The participant list on the right, with the moderator's "Control" / "Expulsar" menu.
struct ChatParticipantPane
{
    QFrame *Panel2 = nullptr;
    QListWidget *conectaus = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *expel = nullptr; // "Expulsar"

    /// Makes the pane and its menu inside `window`.
    static ChatParticipantPane build(QWidget *window);
};
