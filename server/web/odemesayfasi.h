// The demo pages of the web host that stand in for outside sites: the card-payment page and a cargo
// company's tracking page. Each shows what it received and does nothing else.
#pragma once

#include "web/site.h"

namespace srv {

// GET with the query keys carino, sube, firmasi and bakiye (percent-encoded UTF-8): a page showing
// them decoded, beside a card form that cannot be sent.
void paymentPage(const WebContext& context, HttpRequest& req, const std::string& peer, Respond& respond);

// GET with the query keys firma (the company's name) and no (the tracking number): a tracking page
// showing them decoded.
void trackingPage(const WebContext& context, HttpRequest& req, const std::string& peer, Respond& respond);

} // namespace srv
