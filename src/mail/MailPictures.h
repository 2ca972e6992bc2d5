#pragma once

#include <QIcon>

// The mail windows' image list: 0 a file to send, 1 a message or other part, 2 an attachment.
namespace MailPictures {
QIcon picture(int index);
}
