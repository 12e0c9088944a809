// Session keys, kept in the database so that several server processes share them.
#pragma once

#include "auth/principal.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>

namespace store {
class Store;
}

namespace auth {

constexpr std::chrono::hours kSessionIdle{12};
constexpr std::chrono::hours kSessionLifetime{24 * 7};
// Live keys one user may hold; a new sign-in ends the oldest beyond them. The client never signs out,
// so each start of the program leaves a key behind.
constexpr int kLiveKeysPerUser = 5;

// Sessions this process has found lately, so that a caller's calls do not each ask the database. An
// entry is trusted for `keep`; after that the database is asked again, so a session ended elsewhere
// (a user switched off, a workstation bound to someone else) ends here within that time.
class SessionCache {
public:
    explicit SessionCache(std::chrono::milliseconds keep = std::chrono::seconds(2)) : keep_(keep) {}
    std::optional<Principal> find(store::Store& s, std::string_view key);

private:
    struct Entry {
        Principal principal;
        std::chrono::steady_clock::time_point found;
    };
    std::chrono::milliseconds keep_;
    std::mutex m_;
    std::unordered_map<std::string, Entry> entries_;
};

// A new session for p: returns the key (64 hexadecimal digits, 256 random bits); only its hash is stored.
// The user's oldest sessions beyond kLiveKeysPerUser end.
std::string openSession(store::Store& s, const Principal& p);
// Ends every session of the user (rows deleted inside the caller's transaction); answers how many.
// Other processes' session caches let a key live up to their keep time (2 s) longer.
int endSessions(const QSqlDatabase& db, int user);
// The caller a key stands for, or nothing for an unknown, expired or revoked key. A key stays valid
// while its user and account are active and its workstation is still bound to that user.
std::optional<Principal> findSession(store::Store& s, std::string_view key);
// The stored form of a key.
QString keyHash(std::string_view key);

// Times as the session and attempt tables store them (UTC, ISO 8601 text, sorting in time order).
QString storedTime(const QDateTime& t);

} // namespace auth
