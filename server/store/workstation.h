// Workstation bindings: which user a workstation signs in as.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace store {

// Binds the workstation to the user inside the caller's transaction. A workstation signs in as one
// user: a new binding replaces the old one, and with it the sessions that hung on it. `name` says who
// made the binding (shown in the workstation list).
void bindWorkstation(const QSqlDatabase& db, const QString& identity, int user, const QString& name);

} // namespace store
