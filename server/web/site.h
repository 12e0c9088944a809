// Router of the wholesaler's web host: site root, pictures, request form, payment page and setup download.
#pragma once

#include "http/listener.h"

#include <boost/asio/thread_pool.hpp>

#include <memory>

namespace store {
class Store;
}

namespace srv {

class DownloadPlaces;

// What the web pages may use: the database, and the worker pool for any work that touches it.
struct WebContext {
    store::Store& store;
    boost::asio::thread_pool& workers;
    QString setupFile; // the setup program of "/exe/TezvalSetup.exe"; empty: none
    QString setupSignatureFile; // its detached signature, "/exe/TezvalSetup.exe.sig"; empty: none
    std::shared_ptr<DownloadPlaces> downloads; // the bound on its downloads at once
};

Router siteRouter(WebContext context);

} // namespace srv
