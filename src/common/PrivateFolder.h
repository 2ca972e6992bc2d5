#pragma once

#include <QString>

// A folder only this user can enter, for files other users must neither read nor plant.
namespace PrivateFolder {

/// Makes `folder` with mode 0700 when missing; true when it is a folder (not a link) of this
/// user that nobody else can enter.
bool ensure(const QString &folder);

/// The user's own folder in the shared temporary folder ("korvanix-<uid>"), the counterpart of
/// a per-user temporary folder; empty when that name was taken by someone else.
QString temporary();

} // namespace PrivateFolder
