// The demo card-payment page of the web host: shows what it received and takes no payment.
#pragma once

#include "web/site.h"

namespace srv {

// GET with the query keys carino, sube, firmasi and bakiye (percent-encoded UTF-8): a page showing
// them decoded, beside a card form that cannot be sent.
void paymentPage(const WebContext& context, HttpRequest& req, const std::string& peer, Respond& respond);

} // namespace srv
