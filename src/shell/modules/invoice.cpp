// The module's one entry: the factory of its window.
#include "invoice/Tcobrix.h"

extern "C" Q_DECL_EXPORT QWidget *kvx_open_window(ToolHost &host, QWidget *owner)
{
    return new Tcobrix(host, owner);
}
