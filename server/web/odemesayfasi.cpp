// The demo pages that stand in for the card-payment site and the cargo companies' tracking sites.
#include "web/odemesayfasi.h"

#include <QUrlQuery>

#include <boost/beast/http/verb.hpp>

#include <string>

namespace srv {

namespace {

constexpr std::string_view kHtml = "text/html; charset=utf-8";
constexpr int kValueLimit = 200; // a longer value is cut before it is shown

QString value(const QUrlQuery& q, const char* key)
{
    QString v = q.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    v.truncate(kValueLimit);
    return v.toHtmlEscaped();
}

QUrlQuery queryOf(const HttpRequest& req)
{
    const std::string_view target(req.target().data(), req.target().size());
    const auto mark = target.find('?');
    return QUrlQuery(mark == std::string_view::npos
                         ? QString()
                         : QString::fromUtf8(target.data() + mark + 1, qsizetype(target.size() - mark - 1)));
}

} // namespace

void paymentPage(const WebContext&, HttpRequest& req, const std::string&, Respond& respond)
{
    if (req.method() != boost::beast::http::verb::get)
        return respond(methodNotAllowed(req, "GET"));
    const QUrlQuery q = queryOf(req);
    const QString row = QStringLiteral("<tr><th>%1</th><td id=\"%2\">%3</td></tr>");
    const QString body =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\"><title>Tezval Otomotiv - Online Ödeme</title>"
            "<style>body{font-family:Tahoma,'DejaVu Sans',sans-serif;background:#eef2f6;color:#1d2a38;margin:0}"
            "header{background:#0f3a63;color:#fff;padding:18px 32px}header h1{margin:0;font-size:24px}"
            "header p{margin:4px 0 0;color:#c9d7e6}main{display:flex;gap:28px;padding:28px 32px;flex-wrap:wrap}"
            "section{background:#fff;border:1px solid #c9d3dd;border-radius:6px;padding:20px 24px;min-width:360px}"
            "h2{font-size:18px;color:#0f3a63;margin:0 0 14px}table{border-collapse:collapse}"
            "th{text-align:right;padding:6px 14px 6px 0;color:#56657a;font-weight:normal;white-space:nowrap}"
            "td{padding:6px 0;font-weight:bold}#bakiye{color:#d20001}label{display:block;margin-top:10px;color:#56657a}"
            "input{width:300px;padding:6px;border:1px solid #9aa9b9;background:#f4f6f8}"
            "button{margin-top:16px;padding:8px 22px;background:#9aa9b9;color:#fff;border:0;border-radius:4px}"
            ".demo{background:#fff4d6;border:1px solid #e3c46b;padding:10px 14px;margin:0 32px;border-radius:4px}"
            "</style></head><body><header><h1>Tezval Otomotiv</h1><p>Bayi Online Ödeme</p></header>"
            "<p class=\"demo\" style=\"margin-top:20px\">Bu sayfa demo amaçlıdır: gelen bilgileri gösterir, ödeme almaz.</p>"
            "<main><section><h2>Ödeme Bilgileri</h2><table>") +
        row.arg(QStringLiteral("Cari No:"), QStringLiteral("carino"), value(q, "carino")) +
        row.arg(QStringLiteral("Şube:"), QStringLiteral("sube"), value(q, "sube")) +
        row.arg(QStringLiteral("Firma:"), QStringLiteral("firmasi"), value(q, "firmasi")) +
        row.arg(QStringLiteral("Bakiye:"), QStringLiteral("bakiye"), value(q, "bakiye")) +
        QStringLiteral(
            "</table></section><section><h2>Kart Bilgileri</h2><form onsubmit=\"return false\">"
            "<label>Kart üzerindeki isim</label><input disabled>"
            "<label>Kart numarası</label><input disabled placeholder=\"•••• •••• •••• ••••\">"
            "<label>Son kullanma / CVV</label><input disabled placeholder=\"AA/YY   •••\">"
            "<label>Tutar (TL)</label><input disabled>"
            "<br><button type=\"button\" disabled>Ödeme Yap</button></form></section></main></body></html>\n");
    respond(makeResponse(req, HttpStatus::ok, body.toStdString(), kHtml));
}

void trackingPage(const WebContext&, HttpRequest& req, const std::string&, Respond& respond)
{
    if (req.method() != boost::beast::http::verb::get)
        return respond(methodNotAllowed(req, "GET"));
    const QUrlQuery q = queryOf(req);
    const QString body =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\"><title>Kargo Takip</title>"
            "<style>body{font-family:Tahoma,'DejaVu Sans',sans-serif;background:#eef2f6;color:#1d2a38;margin:0}"
            "header{background:#0f3a63;color:#fff;padding:18px 32px}header h1{margin:0;font-size:24px}"
            "section{background:#fff;border:1px solid #c9d3dd;border-radius:6px;padding:20px 24px;margin:28px 32px;"
            "max-width:560px}th{text-align:right;padding:6px 14px 6px 0;color:#56657a;font-weight:normal}"
            "td{padding:6px 0;font-weight:bold}.demo{background:#fff4d6;border:1px solid #e3c46b;padding:10px 14px;"
            "margin:20px 32px 0;border-radius:4px}</style></head><body><header><h1>Kargo Takip</h1></header>"
            "<p class=\"demo\">Bu sayfa demo amaçlıdır: kargo firmasının takip sayfası yerine gelen bilgileri gösterir.</p>"
            "<section><table><tr><th>Kargo Firması:</th><td id=\"firma\">%1</td></tr>"
            "<tr><th>Takip No:</th><td id=\"no\">%2</td></tr></table></section></body></html>\n")
            .arg(value(q, "firma"), value(q, "no"));
    respond(makeResponse(req, HttpStatus::ok, body.toStdString(), kHtml));
}

} // namespace srv
