// The setup download of the web host: the program's newer version, when the server was given one.
#pragma once

#include "web/site.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace srv {

// Downloads of the setup program under way, all together and per address. Each holds its connection
// for as long as its reader takes, so their number is bounded apart from the connections.
class DownloadPlaces : public std::enable_shared_from_this<DownloadPlaces> {
public:
    DownloadPlaces(int total, int perAddress) : total_(total), perAddress_(perAddress) {}
    // A place for one download from address, kept until the handle and its copies are gone; empty
    // when every place (or the address's share) is taken.
    std::shared_ptr<void> take(const std::string& address);

private:
    void give(const std::string& address);

    const int total_;
    const int perAddress_;
    std::mutex m_;
    int taken_ = 0;
    std::unordered_map<std::string, int> byAddress_;
};

// GET: the file, read from disk a piece at a time as the connection takes it; 503 while the places
// are taken.
void setupDownload(const WebContext& context, HttpRequest& req, const std::string& peer, Respond& respond);
// GET: the setup program's detached signature (64 bytes), read whole; 404 when there is none.
void setupSignature(const WebContext& context, HttpRequest& req, const std::string& peer, Respond& respond);

} // namespace srv
