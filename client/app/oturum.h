// The session context: what every tab and window of the signed-in program works from.
#pragma once

#include "app/ayar.h"
#include "records.h"
#include "session/hesapnesli.h"

#include <memory>

namespace kit {
class Connection;
}

// The program settings, the main connection, the session record and the account generation. The
// main window owns one for the whole run and hands it to its tabs and windows, which read and use
// it but reach no widget of the main window; what they want of the main window they ask for by a
// signal. Everything in it belongs to the UI thread; a background run takes a copy of the record
// and a clone of the connection before it starts.
class Oturum {
public:
    explicit Oturum(const ProgramAyari& ayar = ProgramAyari::varsayilan());
    ~Oturum();
    Oturum(const Oturum&) = delete;
    Oturum& operator=(const Oturum&) = delete;

    const ProgramAyari ayar;
    std::unique_ptr<kit::Connection> bagc;
    TSonucBilgisi sbilgi;
    HesapNesli hesapNesli; // raised when a representative chooses another dealer

    // Whether the session acts for a representative (account types 1 and 2), who may choose the
    // dealer and set prices.
    bool temsilci() const;
};
