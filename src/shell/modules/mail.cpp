// The module's one entry: the viewer Tleemsg first, then the mail window Tpostil that uses it.
#include "mail/Tleemsg.h"
#include "mail/Tpostil.h"

extern "C" Q_DECL_EXPORT QWidget *kvx_open_window(ToolHost &host, QWidget *owner)
{
    auto *viewer = new Tleemsg(owner);
    return new Tpostil(host, *viewer, owner);
}
