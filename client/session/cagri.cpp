// The open / call / close pattern of the remote calls.
#include "session/cagri.h"

#include "kit/net/connection.h"
#include "session/utils.h"

#include <atomic>
#include <cstdint>

namespace {

// Atomic because each Cagri reads the pause on whatever thread it opens from, while
// DenemeAraligiDegistir can change it from another.
std::atomic<std::int64_t> denemeAraligiMs{kDenemeAraligi.count()};

} // namespace

// TekDeneme makes one open and closes again before it rethrows. The other modes go through
// BaglantiAc, where flag 1 asks for the final message. A failed open returns with proxy_ empty,
// and the destructor still closes the connection.
Cagri::Cagri(kit::Connection& baglanti, Acilis acilis) : baglanti_(baglanti)
{
    if (acilis == Acilis::TekDeneme) {
        try {
            baglanti_.open();
        } catch (...) {
            baglanti_.close();
            throw;
        }
    } else if (!BaglantiAc(baglanti_, acilis == Acilis::SonMesajli ? 1 : 0, DenemeAraligi())) {
        return;
    }
    proxy_.emplace(baglanti_);
}

// The proxy is released before the connection closes, because what it owns depends on that
// connection.
Cagri::~Cagri()
{
    proxy_.reset();
    baglanti_.close();
}

void Cagri::DenemeAraligiDegistir(std::chrono::milliseconds aralik) { denemeAraligiMs = aralik.count(); }

std::chrono::milliseconds Cagri::DenemeAraligi() { return std::chrono::milliseconds(denemeAraligiMs.load()); }
