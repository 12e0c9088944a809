// Pages of the wholesaler's web host, found by path in one table.
#include "web/site.h"

#include "web/istekformu.h"
#include "web/kurulum.h"
#include "web/odemesayfasi.h"
#include "web/resimgoster.h"

#include <boost/beast/http/verb.hpp>

#include <string_view>

namespace srv {

namespace {

using Page = void (*)(const WebContext&, HttpRequest&, const std::string& peer, Respond&);

constexpr std::string_view kHtml = "text/html; charset=utf-8";

void siteRoot(const WebContext&, HttpRequest& req, const std::string&, Respond& respond)
{
    if (req.method() != boost::beast::http::verb::get)
        return respond(methodNotAllowed(req, "GET"));
    static const std::string page = R"(<!DOCTYPE html>
<html lang="tr">
<head><meta charset="utf-8"><title>Tezval Otomotiv</title></head>
<body>
<h1>Tezval Otomotiv</h1>
<p>Yedek parça bayilerimizin sipariş sistemine hoş geldiniz.</p>
<p>Ürün arama, sepet, sipariş ve cari hesap işlemleri için Tezval B2B programını kullanınız.</p>
</body>
</html>
)";
    respond(makeResponse(req, HttpStatus::ok, page, kHtml));
}

// Pages and forms carry account values and what a dealer typed: no cache may keep them.
constexpr std::string_view kNoStore = "no-store";

struct Route {
    std::string_view path;
    Page page;
    std::string_view cacheControl;
};

// One line per page; each page checks the methods it takes.
constexpr Route kRoutes[] = {
    {"/", siteRoot, kNoStore},
    {"/formmailgonder.aspx", requestFormPage, kNoStore},
    {"/exe/TezvalSetup.exe", setupDownload, "no-cache"}, // a new version comes under the same name
    {"/exe/TezvalSetup.exe.sig", setupSignature, "no-cache"},
    {"/resimgoster.ashx", productPicturePage, "public, max-age=3600"},
    {"/pelvano.html", paymentPage, kNoStore},
    {"/kargotakip.html", trackingPage, kNoStore},
};

// What every answer of the web host carries: no guessing of content types, no framing by another
// site, no address (with its account values) passed on to the next site, and its cache rule.
void secure(HttpResponse::header_type& h, std::string_view cacheControl)
{
    namespace http = boost::beast::http;
    h.set("X-Content-Type-Options", "nosniff");
    h.set(http::field::x_frame_options, "DENY");
    h.set("Content-Security-Policy", "frame-ancestors 'none'");
    h.set("Referrer-Policy", "no-referrer");
    h.set(http::field::cache_control, boost::beast::string_view(cacheControl.data(), cacheControl.size()));
}

} // namespace

Router siteRouter(WebContext context)
{
    return [context](HttpRequest req, const std::string& peer, Respond respond) {
        const std::string_view path = targetPath(req);
        for (const auto& route : kRoutes) {
            if (route.path != path)
                continue;
            // Only what is there may be kept: a failure is never cached.
            Respond secured = [respond = std::move(respond), cache = route.cacheControl](Answer a) {
                auto& head = std::holds_alternative<FileAnswer>(a) ? std::get<FileAnswer>(a).head.base()
                                                                   : std::get<HttpResponse>(a).base();
                secure(head, boost::beast::http::to_status_class(head.result()) ==
                                     boost::beast::http::status_class::successful
                                 ? cache
                                 : kNoStore);
                respond(std::move(a));
            };
            return route.page(context, req, peer, secured);
        }
        HttpResponse missing = makeResponse(req, HttpStatus::not_found,
                                            "<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\"><title>Bulunamadı</title></head>"
                                            "<body><h1>Sayfa bulunamadı</h1></body></html>\n",
                                            kHtml);
        secure(missing.base(), kNoStore);
        respond(std::move(missing));
    };
}

} // namespace srv
