// The bytes of a stream an operation answers with.
#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

// Reads the stream from where it stands in parts of 1 KB until a part comes short, and gives the bytes
// only when exactly the announced length came: a transfer that ended early, or no stream, gives none.
std::optional<QByteArray> AkisOku(QIODevice* akis, qint64 boy);
