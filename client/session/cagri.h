// One remote call: open the connection, make the proxy, call, and always release and close.
#pragma once

#include "remote/proxim.h"

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace kit {
class Connection;
}

// How a call opens its connection.
enum class Acilis : quint8 {
    // BaglantiAc without its final message: the caller says it in its own way (tab loads).
    Sessiz,
    // BaglantiAc with the final message "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!".
    SonMesajli,
    // One attempt, no message of its own: a failure is thrown (kit::ConnectionError) and reaches the
    // default error report. For the windows that open the connection they were handed.
    TekDeneme,
};

// The open / call / close pattern of every remote call, written once:
//
//     Cagri cagri(*oturum.bagc, Acilis::SonMesajli);   // or a clone, in a background run
//     if (!cagri)
//         return;                                      // the user has seen BaglantiAc's messages
//     kit::Reader* r = cagri->SepetVer2(carino);       // the proxy; a few calls in a row are fine
//     ...consume r...
//
// The connection is the main one (oturum.bagc) on the UI thread, or a clone of it that the caller
// took on the UI thread for a background run (one connection belongs to one thread). When the
// helper goes, the proxy is released first (with what it owns: records, readers, streams it
// handed out), then the connection is closed; that happens on every way out, an exception of the
// call included, so no connection stays open between user actions. A class rather than a function
// taking the call, because the sites consume the answers in many ways (several calls on one proxy,
// early returns, answers read while the proxy lives) and keep doing so in their own scope.
class Cagri {
public:
    // Opens `baglanti` as `acilis` says; with Acilis::TekDeneme a failed open throws.
    Cagri(kit::Connection& baglanti, Acilis acilis);
    ~Cagri();
    Cagri(const Cagri&) = delete;
    Cagri& operator=(const Cagri&) = delete;

    // Whether the connection opened; when not, there is no proxy.
    explicit operator bool() const { return proxy_.has_value(); }
    TServerMethods1Client* operator->() { return &*proxy_; }
    TServerMethods1Client& proxy() { return *proxy_; }
    kit::Connection& baglanti() { return baglanti_; }

    // The pause after each failed attempt of BaglantiAc, for every call of the program. The program
    // keeps 500 ms; tests shorten it so that a series of eleven attempts does not cost 5.5 s.
    static void DenemeAraligiDegistir(std::chrono::milliseconds aralik);
    static std::chrono::milliseconds DenemeAraligi();

private:
    kit::Connection& baglanti_;
    std::optional<TServerMethods1Client> proxy_;
};
