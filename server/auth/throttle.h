// Sign-in throttling: failed password checks counted per address and per workstation with its typed
// user name, starts of unregistered workstations counted apart, all in the database (GIRISHATA) so
// that every server process sees them.
#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <vector>

namespace store {
class Store;
}

namespace auth {

constexpr int kFailedSignInLimit = 5; // failures per address, and per workstation and user name
// A workstation and user name that is being guessed stays open to an address with fewer failures of
// its own there than this: the real user, from an address that has not been guessing, gets in.
constexpr int kOwnFailureLimit = 2;
constexpr int kUnregisteredStartLimit = 20; // starts of unregistered workstations per address
constexpr std::chrono::minutes kFailedSignInWindow{15};

// What the caller is told while it is held back, naming the minutes until it may try again.
QString heldBackMessage(int minutes);

// Minutes until a count of events within a sliding window (their times oldest first, at least `limit`
// of them) falls below `limit` again; at least 1.
int minutesUntilBelow(const std::vector<QDateTime>& times, int limit, std::chrono::minutes window, const QDateTime& now);

struct SignInAttempt {
    QString workstation; // the identity sent
    QString user;        // the user name typed
    QString address;     // the caller's address
};

// One password check, counted before it runs so that concurrent attempts never get more checks than
// the limits allow. `id` is the reserved row, 0 when the attempt is held back for `heldMinutes`.
struct Reservation {
    int id = 0;
    int heldMinutes = 0;
};
Reservation reserveCheck(store::Store& s, const SignInAttempt& a);
// The reserved check found a wrong user name or password: its row stays as a failure.
void checkFailed(store::Store& s, int id);
// The password was right: the reserved row and the address's own earlier failures at that
// workstation go (they were this user's typing mistakes). Other addresses' failures stay.
void checkSucceeded(store::Store& s, int id, const SignInAttempt& a);

// Counts the start of an unregistered workstation from an address; answers the minutes it is held
// back instead (the start is then not counted), 0 when it was counted.
int countUnregisteredStart(store::Store& s, const QString& address);
// The minutes an address is held back for its unregistered starts, 0 when it is not.
int unregisteredHeldMinutes(store::Store& s, const QString& address);

} // namespace auth
