// What a caller may put into the outbox: the length of each value, and how many requests a user, an
// address and the web site's anonymous form may store in a while. Each request is a row and a mail.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <optional>

namespace mail {

constexpr int kFieldLength = 250;     // a value of the dealer card, the form's fields, a subject
constexpr int kMessageLength = 10000; // the message itself
constexpr std::chrono::minutes kRequestWindow{60};
constexpr int kRequestsPerUser = 10;     // mails and password requests of one signed-in user
constexpr int kRequestsPerAddress = 30;  // of all users behind one address (a dealer's office)
constexpr int kFormRequestsPerAddress = 5; // the anonymous request form
constexpr int kFormRequestsInReview = 500; // anonymous requests waiting for the operator, from anyone

// The refusal of a value longer than its limit ("Mesaj en çok 10000 karakter olabilir."), empty when it fits.
QString lengthRefusal(const QString& caption, const QString& value, int limit);

// Who stores a request: a signed-in user, or nobody (the web site's form), from an address.
struct Sender {
    std::optional<int> user;
    QString address;
};
// The refusal of a request beyond the sender's share in the window, naming the minutes to wait; empty
// when it may be stored. Asked again inside the transaction that stores the request, so concurrent
// requests count each other.
QString rateRefusal(const QSqlDatabase& db, const Sender& who);
// Locks the shares the sender's requests count against, for the rest of the transaction that counts and
// stores: the user's and the address's; the form's all together, whose requests in review are one count.
void lockShares(const QSqlDatabase& db, const Sender& who);

} // namespace mail
