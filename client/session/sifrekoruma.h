// The remembered password as the settings file keeps it. On Windows it is protected for the current
// user with the Data Protection API and kept as "dpapi:" followed by base64, so only that user on that
// machine can read it back; elsewhere (development and tests, where the settings file is readable by
// its owner only) it is kept as typed.
#pragma once

#include <QString>

// The text to keep in the settings file for `sifre`; never the password itself where it is protected
// (a password that cannot be protected is kept as nothing).
QString SifreKoru(const QString& sifre);

// The password from the kept text. A protected value that cannot be opened (another user, another
// machine, a damaged value) reads as empty. `eskiBicim`, when given, tells whether the text is not in
// the form SifreKoru makes here: a plain value an older version left, which the caller rewrites.
QString SifreAc(const QString& kayitli, bool* eskiBicim = nullptr);
