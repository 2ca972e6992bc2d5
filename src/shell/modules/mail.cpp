// The module's one entry: the viewer Tleemsg first, then the mail window Tpostil that uses it.
#include "mail/Tleemsg.h"
#include "mail/Tpostil.h"

extern "C" Q_DECL_EXPORT QWidget *kvx_open_window(ToolHost &host, QWidget *owner)
{
    auto *viewer = new Tleemsg(owner);
    auto *window = new Tpostil(host, *viewer, owner);
    // Without an owner to delete it, the viewer goes with the window it serves.
    if (!owner)
        viewer->setParent(window, viewer->windowFlags());
    return window;
}
