// The module's one entry: the factory of its window.
#include "chat/Tkorchat.h"

extern "C" Q_DECL_EXPORT QWidget *kvx_open_window(ToolHost &host, QWidget *owner)
{
    return new Tkorchat(host, owner);
}
