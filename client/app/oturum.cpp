/*
 * Builds the session context from the settings and creates its own main connection, which is left
 * unconfigured here.
 */
#include "app/oturum.h"

#include "kit/net/connection.h"

Oturum::Oturum(const ProgramAyari& a) : ayar(a), bagc(std::make_unique<kit::Connection>()) {}

Oturum::~Oturum() = default;

bool Oturum::temsilci() const { return sbilgi.FMusteriTipi == 1 || sbilgi.FMusteriTipi == 2; }
