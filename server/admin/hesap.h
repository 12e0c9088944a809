// Administrative commands of the server: the first dealer accounts, their users and their workstations,
// for an installation that starts without demo data.
#pragma once

#include <QString>

namespace store {
class Store;
}

namespace admin {

// A dealer account with its code and name, active, on the lowest-numbered price list if there is one.
// Returns its number. Throws store::StoreError when the code is taken or a text is empty.
int addDealer(store::Store& s, const QString& code, const QString& name);

// A dealer user (account type 3, or 4 for one who does not see campaigns) of the account with that
// code; only the password's hash is stored. Returns the user's number. Throws store::StoreError when
// the account does not exist, the name is taken, the password is shorter than kMinPasswordLength or
// the type is not a dealer's.
constexpr int kMinPasswordLength = 8;
int addUser(store::Store& s, const QString& dealerCode, const QString& userName, const QString& password, int type);

// Binds a workstation identity to the user with that name (a binding the identity had goes). Throws
// store::StoreError when there is no such user or the identity is empty.
void bindWorkstation(store::Store& s, const QString& identity, const QString& userName);

// Ends every session of the user with that name, so that each of its programs must sign in again.
// Answers how many ended. Throws store::StoreError when there is no such user.
int endSessions(store::Store& s, const QString& userName);

} // namespace admin
