// The outbox of requests (table ISTEK): relaying its rows to an SMTP server, listing them, and applying a
// requested password.
#pragma once

#include "mail/message.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace store {
class Store;
}

namespace mail {

struct RelaySettings {
    QString url;      // smtp://host:port or smtps://host:port; empty: no relay
    QString from;     // the server's sender address
    QString to;       // the wholesaler's address the requests go to
    QString user;     // relay login, empty for none
    QString password;
    int attempts = 5;                       // tries before a row is marked failed
    std::chrono::seconds backoff{60};       // wait after the first failure, doubled after each further one
    std::chrono::seconds timeout{60};       // one delivery attempt at most
    // A claim holds its row for one delivery: the longest one (timeout) and this much more, so that no
    // other server sends it meanwhile.
    std::chrono::seconds leaseMargin{30};
};

// Request kinds and states as the ISTEK table stores them. Requests from the web site's form (no
// signed-in user) wait in Review until the operator lets the relay send them (--istek-gonder).
enum Kind { MailKind = 1, PasswordKind = 2 };
enum State { Waiting = 0, Relayed = 1, Failed = 2, Review = 3 };

// The mail a stored request becomes; a password request never carries the password.
Mail mailForRequest(store::Store& s, int id, const RelaySettings& settings);

// One delivery through libcurl's SMTP client, STARTTLS when the relay offers it. With a relay user
// name, TLS is required: the credentials never travel in clear, and a relay without STARTTLS gets
// none of them. Empty on success, else the reason.
QString deliver(const RelaySettings& settings, const QByteArray& message);

class Outbox {
public:
    Outbox(store::Store& s, RelaySettings settings, std::function<void(const QString&)> log);
    ~Outbox(); // stops the background thread
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Relays every waiting row that is due, each at most once; returns how many it tried. Each row is
    // claimed just before its delivery, for that delivery only, and marked sent only while the claim
    // is still this outbox's, so servers over one database send every request once.
    int relayDue();
    // Relays due rows on a thread of its own until destroyed, looking again every poll.
    void start(std::chrono::milliseconds poll = std::chrono::milliseconds(1000));
    void stop();

private:
    store::Store& store_;
    RelaySettings settings_;
    std::function<void(const QString&)> log_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool stopRequested();
    // The row's claim for one delivery: a token of this attempt, or empty when another server has it.
    QString claim(int id, int attempts);
};

// The outbox as text lines for the server's command: number, time, kind, state, workstation, user,
// subject, attempts, error. Password hashes are not shown.
std::string listing(store::Store& s);

// Lets the relay send a web-form request that waits for review. Throws store::StoreError when request
// id is not one.
void releaseRequest(store::Store& s, int id);

// Applies the password hash of password request id to the user who sent it and ends that user's
// sessions. Answers the user name; throws store::StoreError with the reason when it cannot.
QString applyRequestedPassword(store::Store& s, int id);

} // namespace mail
