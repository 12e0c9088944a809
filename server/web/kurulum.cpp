// The setup download of the web host.
#include "web/kurulum.h"

#include <QFile>

#include <boost/beast/http/verb.hpp>

#include <cstdio>

namespace srv {

std::shared_ptr<void> DownloadPlaces::take(const std::string& address)
{
    std::lock_guard lock(m_);
    int& mine = byAddress_[address];
    if (taken_ >= total_ || mine >= perAddress_) {
        if (mine == 0)
            byAddress_.erase(address);
        return {};
    }
    ++taken_;
    ++mine;
    // The handle points at the places themselves (a null one would read as no place).
    return std::shared_ptr<void>(this, [self = shared_from_this(), address](void*) { self->give(address); });
}

void DownloadPlaces::give(const std::string& address)
{
    std::lock_guard lock(m_);
    --taken_;
    if (auto it = byAddress_.find(address); it != byAddress_.end() && --it->second <= 0)
        byAddress_.erase(it);
}

void setupDownload(const WebContext& context, HttpRequest& req, const std::string& peer, Respond& respond)
{
    if (req.method() != boost::beast::http::verb::get)
        return respond(methodNotAllowed(req, "GET"));
    if (context.setupFile.isEmpty())
        return respond(errorResponse(req, HttpStatus::not_found, QStringLiteral("Kurulum programı bulunmuyor")));
    std::shared_ptr<void> place = context.downloads->take(peer);
    if (!place) {
        HttpResponse busy = errorResponse(req, HttpStatus::service_unavailable,
                                          QStringLiteral("Şu anda çok sayıda indirme var, lütfen biraz sonra tekrar deneyin"));
        busy.set(boost::beast::http::field::retry_after, "30");
        return respond(std::move(busy));
    }
    // Opening is quick; the reading happens piece by piece as the answer is written.
    FileAnswer answer;
    boost::beast::error_code ec;
    answer.file.open(QFile::encodeName(context.setupFile).constData(), boost::beast::file_mode::scan, ec);
    if (!ec)
        answer.size = answer.file.size(ec);
    if (ec) {
        std::fprintf(stderr, "web: kurulum programı okunamadı (%s): %s\n", QFile::encodeName(context.setupFile).constData(),
                     ec.message().c_str());
        return respond(errorResponse(req, HttpStatus::not_found, QStringLiteral("Kurulum programı okunamadı")));
    }
    answer.head = makeResponse(req, HttpStatus::ok, {}, "application/octet-stream");
    answer.hold = std::move(place);
    respond(std::move(answer));
}

void setupSignature(const WebContext& context, HttpRequest& req, const std::string&, Respond& respond)
{
    if (req.method() != boost::beast::http::verb::get)
        return respond(methodNotAllowed(req, "GET"));
    // A signature is 64 bytes; anything much larger is some other file given by mistake.
    constexpr qint64 kEnFazla = 4096;
    QFile f(context.setupSignatureFile);
    if (context.setupSignatureFile.isEmpty() || !f.open(QIODevice::ReadOnly))
        return respond(errorResponse(req, HttpStatus::not_found, QStringLiteral("Kurulum programının imzası bulunmuyor")));
    const QByteArray imza = f.read(kEnFazla + 1);
    if (imza.size() > kEnFazla) {
        std::fprintf(stderr, "web: kurulum programının imzası %s bir imza olamayacak kadar büyük\n",
                     QFile::encodeName(context.setupSignatureFile).constData());
        return respond(errorResponse(req, HttpStatus::not_found, QStringLiteral("Kurulum programının imzası okunamadı")));
    }
    respond(makeResponse(req, HttpStatus::ok, imza.toStdString(), "application/octet-stream"));
}

} // namespace srv
